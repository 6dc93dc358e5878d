#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class CAboutDlg;
}

// The About box: the icon, the program's name and the tools it was built with.
// OK and Enter end it with 1, Esc and the close box with 2.
class CAboutDlg : public QDialog {
    Q_OBJECT
  public:
    explicit CAboutDlg(QWidget* parent = nullptr);
    ~CAboutDlg() override;

  private:
    std::unique_ptr<Ui::CAboutDlg> ui_;
};

// The application icon (128), shown by the main dialog and the About box.
QIcon ApplicationIcon();
