/*
 * Feeds the translation memory from the program folder and turns its answers into rows for
 * display. The memory is rebuilt through the shared service, while SuggestionsFor works on
 * whichever memory it is handed and changes nothing in it.
 */
#include "EditSuggestions.h"

#include "Editions.h"
#include "EditorState.h"
#include "MemoryService.h"

#include <QDir>
#include <QFileInfo>

MemoryInputs EditorMemoryInputs(const QString& programFolder) {
    const QDir program(programFolder);
    MemoryInputs inputs;
    for (const QString& edition : EditionNames()) {
        inputs.folders.append({edition, program.filePath(edition)});
    }
    inputs.tmxFiles = TmxFilesIn(program.filePath(QString::fromLatin1(kMemoryFolderName)));
    inputs.sourceLanguage = TheEditorState().SourceLanguage;
    inputs.targetLanguage = TheEditorState().TargetLanguage;
    return inputs;
}

void RebuildEditorMemory(const QString& programFolder) {
    TheMemoryService().Rebuild(EditorMemoryInputs(programFolder));
}

QList<ShownSuggestion> SuggestionsFor(const TranslationMemory* memory, const QString& edition,
                                      const QString& file, int no, const QString& original) {
    QList<ShownSuggestion> shown;
    if (memory == nullptr) {
        return shown;
    }
    SuggestionQuery query;
    query.original = original;
    for (int i = 0; i < memory->Origins().size(); ++i) {
        // Origins are referred to by index, so the edition's name is looked up to get one. If no
        // origin matches, the query keeps its defaults and neither prefers an origin nor leaves
        // out the entry being edited.
        if (!memory->Origins()[i].isTmx && memory->Origins()[i].name == edition) {
            query.preferredOrigin = i;
            query.exclude = MemorySource{i, file, no};
        }
    }
    for (const Suggestion& s : memory->Suggest(query)) {
        const MemoryOrigin& origin = memory->Origins()[s.source.origin];
        // The index in a suggestion's source belongs to this memory's own origin list, so it must
        // not be looked up in another memory.
        const QString source =
            origin.isTmx
                ? QFileInfo(origin.name).fileName()
                : QStringLiteral("%1 %2:%3").arg(origin.name, s.source.file).arg(s.source.no);
        shown.append({s.score, s.text, source});
    }
    return shown;
}
