#pragma once

#include <cstdio>
#include <exception>
#include <new>

// A tool's whole run, so that nothing leaves main unsaid: memory refused
// anywhere, or any other failure thrown, is one line on standard error
// ("TOOL: out of memory; nothing written") and exit status 3. The output's
// temporary is removed as the stack unwinds to here.
template <class F>
int PrincipalProtege(const char* sOutil, F principal) {
    try {
        return principal();
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "%s: out of memory; nothing written\n", sOutil);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s; nothing written\n", sOutil, e.what());
    }
    return 3;
}
