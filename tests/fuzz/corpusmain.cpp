// Runs a fuzz target over its seed corpus (and any files or folders given), so that every build
// checks the corpus again, not only the clang build that fuzzes.
#include <cstdint>
#include <cstdio>
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

// Declared here and defined by whichever fuzz target is linked in; the loop below calls it once
// per input file, and a FUZZ_CHECK that fails inside it aborts the whole run.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

// A path that is not a folder comes back as its own single input, even if it does not exist, so
// that the open in main reports it; a folder gives its plain files sorted by name, with no descent
// into subfolders.
QStringList inputFiles(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isDir())
        return {path};
    QStringList files;
    const QDir dir(path);
    for (const QString& name : dir.entryList(QDir::Files, QDir::Name))
        files.append(dir.filePath(name));
    return files;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList paths = app.arguments().mid(1);
    // With no arguments, the corpus folder named by FUZZ_CORPUS at build time is used.
    if (paths.isEmpty())
        paths.append(QStringLiteral(FUZZ_CORPUS));
    int runs = 0;
    for (const QString& path : paths) {
        for (const QString& file : inputFiles(path)) {
            QFile input(file);
            if (!input.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "cannot read %s\n", qPrintable(file));
                return 1;
            }
            const QByteArray bytes = input.readAll();
            std::printf("%s (%lld bytes)\n", qPrintable(file), static_cast<long long>(bytes.size()));
            // Flushed before the call, so that if a check aborts, the name of the input that broke
            // it is already printed.
            std::fflush(stdout);
            LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                   static_cast<std::size_t>(bytes.size()));
            ++runs;
        }
    }
    std::printf("%d inputs, no finding\n", runs);
    // Finding no input at all, for example in an empty corpus folder, counts as a failure, so a
    // run over nothing cannot pass.
    return runs > 0 ? 0 : 1;
}
