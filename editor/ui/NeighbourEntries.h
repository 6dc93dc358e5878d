#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class QTableWidget;

// One entry near the one being edited, as the file holds it.
struct NeighbourEntry {
    int number = 0;  // 1-based
    QString original;
    QString current;
};

// The entries before and after the one being edited (original and
// translation), read-only: where a text sits tells what it means.
class NeighbourEntries : public QWidget {
    Q_OBJECT

  public:
    // How many entries are shown on each side.
    static constexpr int kEachSide = 2;

    explicit NeighbourEntries(QWidget* parent = nullptr);

    // `before` and `after` in file order; `number` is the edited entry's.
    void Show(const QList<NeighbourEntry>& before, int number, const QList<NeighbourEntry>& after);

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void AddRow(const QString& number, const QString& original, const QString& current);

    QTableWidget* table_ = nullptr;
};

// Up to NeighbourEntries::kEachSide entries on each side of `position`
// (0-based) among `count`, read through `entryAt`.
template <typename EntryAt>
void CollectNeighbours(int position, int count, EntryAt entryAt, QList<NeighbourEntry>& before,
                       QList<NeighbourEntry>& after) {
    for (int p = position - NeighbourEntries::kEachSide; p < position; ++p) {
        if (p >= 0 && p < count) {
            before.append(entryAt(p));
        }
    }
    for (int p = position + 1; p <= position + NeighbourEntries::kEachSide && p < count; ++p) {
        if (p >= 0) {
            after.append(entryAt(p));
        }
    }
}
