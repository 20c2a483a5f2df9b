#pragma once
// The game in a browser page: the page calls one frame per animation frame.
#include <memory>

#include "app/WindowSession.h"

namespace gemfall::app {

// Hands the session to the browser's frame callback and returns at once;
// the session lives on the heap until the page goes.
void RunInBrowser(std::unique_ptr<WindowSession> session);

}  // namespace gemfall::app
