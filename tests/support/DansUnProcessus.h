#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <vector>

// What f renders (a vector of samples), computed in a child process forked
// from the current state, so that the instance's draws start as in any fresh
// process (two instances of one process draw differently); empty when the
// child failed or handed back less than it announced.
template <class F>
std::vector<float> DansUnProcessus(F f) {
    int tube[2];
    if (pipe(tube) != 0) return {};
    const pid_t pid = fork();
    if (pid < 0) {
        close(tube[0]);
        close(tube[1]);
        return {};
    }
    // Both ends move whole buffers, however the pipe cuts them.
    auto transfere = [](auto appel, int fd, void* p, std::size_t reste) {
        char* c = static_cast<char*>(p);
        while (reste > 0) {
            const ssize_t k = appel(fd, c, reste);
            if (k <= 0) return false;
            c += k;
            reste -= static_cast<std::size_t>(k);
        }
        return true;
    };
    auto ecrit = [](int fd, char* c, std::size_t n) { return write(fd, c, n); };
    auto lit = [](int fd, char* c, std::size_t n) { return read(fd, c, n); };
    if (pid == 0) {
        close(tube[0]);
        std::vector<float> v = f();
        std::size_t n = v.size();
        const bool bOk = transfere(ecrit, tube[1], &n, sizeof n) &&
                         transfere(ecrit, tube[1], v.data(), sizeof(float) * n);
        close(tube[1]);
        _exit(bOk ? 0 : 1);
    }
    close(tube[1]);
    std::size_t n = 0;
    std::vector<float> v;
    bool bOk = transfere(lit, tube[0], &n, sizeof n) && n < (std::size_t{1} << 26);
    if (bOk) {
        v.resize(n);
        bOk = transfere(lit, tube[0], v.data(), sizeof(float) * n);
    }
    close(tube[0]);
    int iEtat = 0;
    waitpid(pid, &iEtat, 0);
    if (!bOk || !WIFEXITED(iEtat) || WEXITSTATUS(iEtat) != 0) return {};
    return v;
}
