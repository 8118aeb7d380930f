#pragma once
// An output written under a hidden name beside its final one and renamed into
// place only when complete, so a failed, cancelled or killed write never
// leaves a damaged file where a good one was. The part's name keeps the final
// extension last, and lives in the same folder so that the rename is atomic:
//
//     /videos/cat.mp4  ->  /videos/.cat.vexo-part-1A2B3C4D.mp4
//
// Where that name would pass the file system's limit on a name, while the
// final one does not, the part takes a short name: /videos/.vexo-part-1A2B3C4D.mp4
//
// A part that replaces a file takes that file's permissions. Parts older than
// a day, left by a program that was killed, are removed from a folder when
// the program first writes there.
#include <QByteArray>
#include <QString>

#include <functional>

class TPartFile
{
public:
    explicit TPartFile(const QString& finalFile);
    // Removes the part unless it was committed.
    ~TPartFile();
    TPartFile(const TPartFile&) = delete;
    TPartFile& operator=(const TPartFile&) = delete;

    const QString& Path() const { return FPartFile; }
    const QString& FinalFile() const { return FFinalFile; }

    // Raises, with the final file's name, the reason in the system's words
    // and what to do, when no file can be written where the final one goes.
    static void CheckWritable(const QString& finalFile);
    // The one wording of a write the system refused: the file, the system's
    // reason (error, an errno value) and what the user can do about it.
    static QString WriteFailureText(const QString& file, int error);

    // Where no file of the final name exists yet, creates it and writes bytes
    // there: nothing is renamed on Commit, and Discard removes it as it would
    // the part. Returns false, writing nothing, where one exists (the part is
    // then the place to write). Raises, naming the final file, when the write
    // fails. Called once, by the thread writing.
    bool WriteIfNew(const QByteArray& bytes);

    // The write has ended, whole: a signal ending the process now leaves the
    // file (a new file where it goes, or a part, removed later as stale)
    // instead of removing it. Commit and Discard do as before.
    void Written();

    // Renames the part over the final file; raises an error naming it.
    void Commit();
    // Removes the part now; the final file stays as it was.
    void Discard();

    // Removes every part not yet committed or discarded; safe to call from a
    // signal handler, for a process about to end on a signal.
    static void RemoveLiveParts();

    // Gives file, about to replace the file replaced, that file's permissions.
    static void KeepMode(const QByteArray& file, const QByteArray& replaced);

    // Has write fill the part, then puts it in place; an error raised by
    // write leaves the final file as it was.
    static void WriteInPlace(const QString& finalFile, const std::function<void(const QString& path)>& write);

private:
    static int WriteProblem(const QString& finalFile);

    QString FFinalFile;
    QString FPartFile;
    bool FDone = false;
    bool FClaimed = false;
    int FLiveSlot = -1; // where RemoveLiveParts finds the part; -1 when it does not

};
