#pragma once

// Folders made read-only for the calling thread, as a musician's folder
// whose rights were taken away. The folders lose their write rights; when
// the process runs as root (CI does), whom such rights do not stop, the
// calling thread also gives up the capabilities that pass them over (its
// effective set only: they come back at the end). Other threads keep theirs.
// Restores everything when it goes.

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <string>
#include <vector>

class CDossierLectureSeule {
public:
    explicit CDossierLectureSeule(const std::vector<std::string>& dossiers) {
        for (const std::string& d : dossiers) {
            struct stat st {};
            if (::stat(d.c_str(), &st) != 0) continue;
            if (::chmod(d.c_str(), st.st_mode & 0555) == 0) vDossiers.push_back({d, st.st_mode & 07777});
        }
        if (::geteuid() != 0) return;
        // The thread's own capability sets (version 3: two words each).
        if (::syscall(SYS_capget, &tEntete, tAvant) != 0) return;
        __user_cap_data_struct tSans[2] = {tAvant[0], tAvant[1]};
        for (int c : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
            tSans[c / 32].effective &= ~(1u << (c % 32));
        bRendre = ::syscall(SYS_capset, &tEntete, tSans) == 0;
    }
    ~CDossierLectureSeule() {
        if (bRendre) ::syscall(SYS_capset, &tEntete, tAvant);
        for (const auto& d : vDossiers) ::chmod(d.sChemin.c_str(), d.iMode);
    }
    CDossierLectureSeule(const CDossierLectureSeule&) = delete;
    CDossierLectureSeule& operator=(const CDossierLectureSeule&) = delete;

    // True when the thread can no longer write there (the rights hold).
    bool Tient() const { return ::geteuid() != 0 || bRendre; }

private:
    struct stDossier {
        std::string sChemin;
        mode_t iMode;
    };
    std::vector<stDossier> vDossiers;
    __user_cap_header_struct tEntete{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct tAvant[2] = {};
    bool bRendre = false;
};
