#pragma once

namespace VSTGUI {

// Opens an address (a web page, a file) with the desktop's own handler for
// it: the opener program "xdg-open" found on the PATH, started directly
// (no shell reads the address) with the address as its one argument. The
// caller waits at most a bounded time for the opener's answer; an opener
// still running then is left to finish on its own (and reaped at a later
// opening).
class COuvreurAdresses {
public:
    // The statuses besides the opener's own exit status (0 opened).
    static constexpr int kAdresseNulle = 3;          // no address given
    static constexpr int kAdresseInvalide = -4960;   // empty, not printable ASCII, or read as an option
    static constexpr int kOuvreurAbsent = -10814;    // no opener could be started
    static constexpr int kOuvreurInterrompu = -10810;  // the opener ended on a signal

    // 0 when the opener said it opened the address (or still runs after
    // the wait, having started), the opener's non-zero exit status when it
    // refused, else one of the statuses above.
    static int Ouvre(const char* sAdresse, const char* sOuvreur = "xdg-open", int iAttenteMaxMs = 1000);
};

}  // namespace VSTGUI
