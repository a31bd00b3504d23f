/*
 * Holds one current flag pointer per thread; a CancelScope replaces it and its destructor restores
 * the former one, so scopes nest.
 */
#include "fractal/cancellation.h"

namespace velmora {

namespace {

thread_local const CancelFlag* threadCancelFlag = nullptr;

}  // namespace

const CancelFlag* currentCancelFlag() { return threadCancelFlag; }

CancelScope::CancelScope(const CancelFlag* flag) : previous_(threadCancelFlag) {
    threadCancelFlag = flag;
}

CancelScope::~CancelScope() { threadCancelFlag = previous_; }

}  // namespace velmora
