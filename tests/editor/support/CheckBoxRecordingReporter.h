#pragma once

#include "CheckBoxQuestion.h"
#include "RecordingReporter.h"

#include <optional>

// A RecordingReporter that can show a check box: it records the box's text
// and sets the box to `checkBoxAnswer` (left as it starts when unset).
class CheckBoxRecordingReporter : public RecordingReporter, public CheckBoxQuestion {
  public:
    bool ReportWithCheckBox(const Message& message, const QString& checkBoxText,
                            bool& checked) override {
        checkBoxTexts.append(checkBoxText);
        if (checkBoxAnswer.has_value()) {
            checked = *checkBoxAnswer;
        }
        return Report(message);
    }

    QStringList checkBoxTexts;
    std::optional<bool> checkBoxAnswer;
};
