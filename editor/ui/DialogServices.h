#pragma once

#include "FileDialogChooser.h"
#include "MessageBoxReporter.h"

class QWidget;

// What a dialog reports and asks through: the reporter and chooser it was
// given (a test's recorder, or the ones its opener was given), or message
// boxes and file dialogs owned by the dialog itself when none was given.
class DialogServices {
  public:
    DialogServices(QWidget* owner, Reporter* reporter, FileChooser* chooser)
        : ownReporter_(owner),
          ownChooser_(owner),
          injectedReporter_(reporter),
          injectedChooser_(chooser) {}

    Reporter* TheReporter() {
        return injectedReporter_ != nullptr ? injectedReporter_ : &ownReporter_;
    }
    FileChooser* TheChooser() {
        return injectedChooser_ != nullptr ? injectedChooser_ : &ownChooser_;
    }
    // Null where the dialog owns its own; a dialog opened from this one is
    // handed these, so that it owns message boxes of its own in turn.
    Reporter* InjectedReporter() const { return injectedReporter_; }
    FileChooser* InjectedChooser() const { return injectedChooser_; }

  private:
    MessageBoxReporter ownReporter_;
    FileDialogChooser ownChooser_;
    Reporter* injectedReporter_;
    FileChooser* injectedChooser_;
};
