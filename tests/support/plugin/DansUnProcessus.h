#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <vector>

// What f renders, computed in a child process of its own, so that the
// instance's draws start as in any fresh process (two instances of one
// process draw differently); empty when the child failed.
template <class F>
std::vector<float> DansUnProcessus(F f) {
    int tube[2];
    if (pipe(tube) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        close(tube[0]);
        const std::vector<float> v = f();
        const std::size_t n = v.size();
        const std::size_t o = sizeof(float) * n;
        const bool bOk = write(tube[1], &n, sizeof n) == static_cast<ssize_t>(sizeof n) &&
                         write(tube[1], v.data(), o) == static_cast<ssize_t>(o);
        close(tube[1]);
        _exit(bOk ? 0 : 1);
    }
    close(tube[1]);
    auto lit = [&](void* p, std::size_t reste) {
        char* c = static_cast<char*>(p);
        while (reste > 0) {
            const ssize_t k = read(tube[0], c, reste);
            if (k <= 0) return false;
            c += k;
            reste -= static_cast<std::size_t>(k);
        }
        return true;
    };
    std::size_t n = 0;
    std::vector<float> v;
    bool bOk = lit(&n, sizeof n);
    if (bOk) {
        v.resize(n);
        bOk = lit(v.data(), sizeof(float) * n);
    }
    close(tube[0]);
    int iEtat = 0;
    waitpid(pid, &iEtat, 0);
    if (!bOk || !WIFEXITED(iEtat) || WEXITSTATUS(iEtat) != 0) return {};
    return v;
}
