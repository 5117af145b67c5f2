#include "platform/coreaudio/ComponentEntryPoint.h"

std::mutex& MutexOuvertureComposants() {
    static std::mutex* m = new std::mutex;  // never destroyed: opens may come during exit
    return *m;
}
