#pragma once

#include <vector>

#include "feedback/alert.h"

namespace test {

/// While it lives, stands in for a user who gives every alert the same answer.
class AnsweredAlerts {
public:
    explicit AnsweredAlerts(AlertAnswer answer)
        : previous_(SetAlertHandler([this, answer](const AlertRequest& request) {
              shown.push_back(request);
              return answer;
          })) {}
    AnsweredAlerts(const AnsweredAlerts&) = delete;
    AnsweredAlerts& operator=(const AnsweredAlerts&) = delete;
    ~AnsweredAlerts() { SetAlertHandler(previous_); }

    std::vector<AlertRequest> shown;

private:
    AlertHandler previous_;
};

}  // namespace test
