/*
 * Turns the counts of a PO export or import into Japanese text: a summary of several lines for a
 * message, and one line for the status line. The functions only read the result handed to them and
 * share no state. A failed run is told apart first, by `written` or `status`, and then no counts
 * are shown. Otherwise a headline with the main counts comes first, and AddCount adds a line for
 * each further count above zero.
 */
#include "PoExchange.h"

#include <QStringList>

namespace {
// One line per count that is not zero.
void AddCount(QStringList& lines, int count, const char* text) {
    // `text` is decoded as UTF-8 and needs a %1, which takes the count.
    if (count > 0) {
        lines.append(QString::fromUtf8(text).arg(count));
    }
}

// The total behind 除外 in the import's status line. It has to add up the same counts that
// LeftOutReasons names, or the total and the reasons in brackets disagree: 4 mismatched and 2
// duplicates give 6 here and "原文不一致4件、msgctxt重複2件" there. Texts skipped as untranslated or fuzzy
// are not part of it; only the summary tells of them.
int LeftOut(const PoImportResult& r) {
    return r.obsolete + r.mismatched + r.unknown + r.duplicates + r.withoutOriginal + r.tooLong +
           r.zeroUnits + r.unstorable;
}
}  // namespace

QString PoExportSummary(const PoExportResult& r) {
    if (!r.written) {
        return QStringLiteral("POファイルを書き込めません。\n%1").arg(r.error);
    }
    QStringList lines{
        QStringLiteral(
            "%1件のテキストをPOファイルに書き出しました（うち翻訳済み%2件、要確認%3件）。")
            .arg(r.messages)
            .arg(r.translated)
            .arg(r.review)};
    // Entries to review go out fuzzy too, but not for this reason.
    AddCount(lines, r.lineFeedsFuzzy,
             "・先頭か末尾の改行が原文と違うため fuzzy にしたテキスト: %1件");
    AddCount(lines, r.emptyCurrent,
             "・空のテキストに変更されているため未翻訳になったテキスト: %1件");
    AddCount(lines, r.filesWithoutOriginal,
             "・オリジナルファイルがないため書き出さなかったファイル: %1個");
    AddCount(lines, r.loneSurrogates,
             "・UTF-8で表せない文字を含むため書き出さなかったテキスト: %1件");
    AddCount(lines, r.contextSeparators,
             "・制御文字 U+0004 を含むため書き出さなかったテキスト: %1件");
    AddCount(lines, r.emptyOriginals, "・原文が空のため書き出さなかったテキスト: %1件");
    return lines.join(QLatin1Char('\n'));
}

QString PoExportStatusLine(const PoExportResult& r) {
    if (!r.written) {
        return QStringLiteral("POエクスポートに失敗しました");
    }
    // Counts texts only. Files without an original are a number of files, so they get their own
    // place in the line instead of being added in.
    const int leftOut = r.loneSurrogates + r.contextSeparators + r.emptyOriginals;
    return QStringLiteral("POエクスポート: %1件（除外%2件、対象外ファイル%3個）")
        .arg(r.messages)
        .arg(leftOut)
        .arg(r.filesWithoutOriginal);
}

QString PoImportSummary(const PoImportResult& r) {
    using Status = PoImportResult::Status;
    // Only these two statuses end here. With any other one the counts are shown, files that could
    // not be saved among them.
    if (r.status == Status::MissingFile || r.status == Status::Unreadable) {
        return QStringLiteral("POファイルを読み込めません。\n%1").arg(r.error);
    }
    QStringList lines;
    // This goes in front of the headline and does not replace it, so both lines are shown.
    if (r.unchanged) {
        lines.append(QStringLiteral("変更はありません"));
    }
    lines.append(QStringLiteral("%1件のテキストを変更し、%2個のファイルに書き込みました。")
                     .arg(r.changedTexts)
                     .arg(r.writtenFiles));
    AddCount(lines, r.sameAsCurrent, "・すでに同じテキストのもの: %1件");
    AddCount(lines, r.untranslated, "・訳が空のため変更しなかったもの: %1件");
    AddCount(lines, r.fuzzy, "・fuzzy のため変更しなかったもの: %1件");
    AddCount(lines, r.markedTranslated, "・原文のままで翻訳済みにしたもの: %1件");
    AddCount(lines, r.markedReview, "・fuzzy のため要確認にしたもの: %1件");
    AddCount(lines, r.notes, "・メモを取り込んだもの: %1件");
    AddCount(lines, r.refusedStates, "・状態ファイルに書き込めなかったファイル: %1個");
    AddCount(lines, r.mismatched, "・原文が一致しないため除外: %1件");
    AddCount(lines, r.unknown, "・該当するファイルまたはエントリがないため除外: %1件");
    AddCount(lines, r.duplicates, "・msgctxt が重複しているため除外: %1件");
    AddCount(lines, r.withoutOriginal, "・オリジナルファイルがないため除外: %1件");
    AddCount(lines, r.obsolete, "・廃止された訳（#~）のため無視: %1件");
    AddCount(lines, r.tooLong, "・長すぎる（1023文字を超える）ため除外: %1件");
    AddCount(lines, r.zeroUnits, "・U+0000 を含むため除外: %1件");
    AddCount(lines, r.unstorable, "・このファイルに保存できない文字を含むため除外: %1件");
    // Two numbers go into this line, which AddCount cannot do; the file count alone decides
    // whether it appears.
    if (r.refusedFiles > 0) {
        lines.append(QStringLiteral("・保存できなかったファイル: %1個（テキスト%2件）")
                         .arg(r.refusedFiles)
                         .arg(r.refusedTexts));
    }
    return lines.join(QLatin1Char('\n'));
}

// "原文不一致4件、msgctxt重複2件": the reasons messages were left out, as the
// summary lists them, in short.
QString LeftOutReasons(const PoImportResult& r) {
    // The same helper as for the summary, but the pieces are joined with "、" into one line.
    QStringList reasons;
    AddCount(reasons, r.mismatched, "原文不一致%1件");
    AddCount(reasons, r.unknown, "該当なし%1件");
    AddCount(reasons, r.duplicates, "msgctxt重複%1件");
    AddCount(reasons, r.withoutOriginal, "オリジナルなし%1件");
    AddCount(reasons, r.obsolete, "廃止（#~）%1件");
    AddCount(reasons, r.tooLong, "長すぎる%1件");
    AddCount(reasons, r.zeroUnits, "U+0000 を含む%1件");
    AddCount(reasons, r.unstorable, "保存できない文字%1件");
    return reasons.join(QStringLiteral("、"));
}

QString PoImportStatusLine(const PoImportResult& r) {
    using Status = PoImportResult::Status;
    if (r.status == Status::MissingFile || r.status == Status::Unreadable) {
        return QStringLiteral("POインポートに失敗しました");
    }
    QString line = QStringLiteral("POインポート: %1件変更、%2ファイル保存")
                       .arg(r.changedTexts)
                       .arg(r.writtenFiles);
    if (r.refusedFiles > 0) {
        line += QStringLiteral("、%1ファイル保存できず（%2件）")
                    .arg(r.refusedFiles)
                    .arg(r.refusedTexts);
    }
    // 除外 is shown even when it is 0; the brackets after it appear only when there is a reason to
    // name.
    line += QStringLiteral("、除外%1件").arg(LeftOut(r));
    const QString reasons = LeftOutReasons(r);
    return reasons.isEmpty() ? line : line + QStringLiteral("（") + reasons + QStringLiteral("）");
}
