#pragma once

#include <string>
#include <sys/types.h>

// A private X server for the window tests: Xvfb started on a display number
// it picks itself (-displayfd), so tests run side by side without sharing a
// server, and stopped with the object. Without Xvfb on the machine Demarre
// answers false with the reason; the fixture then skips outside CI and fails
// in CI (CI=true), where the window tests must run.
class CServeurXEssai {
public:
    CServeurXEssai() = default;
    ~CServeurXEssai() { Arrete(); }
    CServeurXEssai(const CServeurXEssai&) = delete;
    CServeurXEssai& operator=(const CServeurXEssai&) = delete;

    // Starts the server with one screen of that size, 24-bit colour, and
    // waits until it accepts connections.
    bool Demarre(int iLargeur = 1024, int iHauteur = 768);
    void Arrete();

    // ":N" once started.
    const std::string& Nom() const { return sNom; }
    const std::string& Raison() const { return sRaison; }

    // True under CI (CI=true), where a skip is a failure.
    static bool EnCI();
    // The server program, or empty when none is installed.
    static std::string CheminXvfb();

private:
    pid_t iPid = -1;
    std::string sNom;
    std::string sRaison;
};
