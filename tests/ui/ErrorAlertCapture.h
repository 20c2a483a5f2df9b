/*
 * Subscribes on construction and unsubscribes on destruction, so a test reads the errors raised
 * during its lifetime in order of arrival.
 */
#pragma once
// Collects the errors emitted as "eventErrorAlert" while it exists (tests only).
#include <any>
#include <vector>

#include "platform/async/Error.h"
#include "services/EventFunc.h"
#include "services/Events.h"

namespace testing_support {

class ErrorAlertCapture {
public:
    ErrorAlertCapture()
        : handler_(gemfall::EventFunc::Keyed(this, [this](gemfall::EventArgs* args) {
              // An event without arguments is still recorded, as a default Error.
              errors.push_back(args ? std::any_cast<engine::Error>(args->at("error")) : engine::Error{});
          })) {
        gemfall::Events::On(gemfall::Events::EVENT_ERROR_ALERT, handler_);
    }
    ~ErrorAlertCapture() { gemfall::Events::Off(gemfall::Events::EVENT_ERROR_ALERT, handler_); }
    // The handler captures `this`, so a copy would share a subscription that writes into the first
    // object.
    ErrorAlertCapture(const ErrorAlertCapture&) = delete;
    ErrorAlertCapture& operator=(const ErrorAlertCapture&) = delete;

    std::vector<engine::Error> errors;

private:
    gemfall::EventFunc handler_;
};

}  // namespace testing_support
