#pragma once

#include "Reporter.h"

// A Reporter that can also ask with a check box below the text. The logic
// layers look for it on the reporter they were given and ask without the box
// when it is not there.
class CheckBoxQuestion {
  public:
    virtual ~CheckBoxQuestion() = default;
    // Shows `message` with a check box reading `checkBoxText` that starts as
    // `checked` and leaves its state there. Returns what Report returns.
    virtual bool ReportWithCheckBox(const Message& message, const QString& checkBoxText,
                                    bool& checked) = 0;
};

// Reporter::ConfirmDangerous with a check box, when `owner` can show one;
// else the plain question, and `checked` stays as it is.
inline bool ConfirmDangerousWithCheckBox(Reporter& owner, const QString& text,
                                         const QString& checkBoxText, bool& checked) {
    auto* asker = dynamic_cast<CheckBoxQuestion*>(&owner);
    if (asker == nullptr) {
        return owner.ConfirmDangerous(text);
    }
    const Message message{text, QStringLiteral("危険な機能"), MessageIcon::Warning,
                          MessageButtons::YesNo};
    return asker->ReportWithCheckBox(message, checkBoxText, checked);
}
