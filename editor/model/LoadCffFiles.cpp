/*
 * Concatenates the folder's listing with the archive's names; one found in both is kept once.
 */
#include "LoadCffFiles.h"

#include "PackedDataFiles.h"
#include "WorkFolder.h"

QStringList FilesALoadMayWrite(const QString& folder, const QString& archivePath) {
    QStringList files = ListDataFiles(folder) + UnpackedDataFileNames(archivePath);
    files.sort();
    files.removeDuplicates();
    return files;
}
