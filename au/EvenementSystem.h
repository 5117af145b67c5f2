#pragma once

// One dispatcher call waiting in an editor view's queue, carried out on the
// view's event thread through WrapperAu::dispatch.
struct EvenementSystem {
    int iNegatif = 0;        // non-zero sends the opcode negated
    long long lOpcode = 0;
    long long lIndex = 0;
    long long lValeur = 0;
    void* ptr = nullptr;
    float fOption = 0.0f;
};
