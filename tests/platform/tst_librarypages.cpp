/*
 * Checks LibraryPages in two ways: readOnlyMappings is given a made-up maps text and must pick out
 * the right start addresses, and pageOut is run on a real file that the test maps into its own
 * process. The effect of pageOut is measured with residentKb, so the second test depends on
 * Linux's /proc. That test writes, syncs, maps and sums its file before it asks for the page-out,
 * and each of these steps sets up what the next one relies on.
 */
#include "LibraryPages.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <numeric>
#include <unistd.h>

namespace {

// The resident kB of this process's mapping that starts at `start`, from /proc/self/smaps.
long residentKb(quintptr start) {
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (!smaps.open(QIODevice::ReadOnly)) {
        return -1;
    }
    // smaps is a run of blocks, each a header line with the address range followed by "Name:
    // value" lines. The flag remembers whether the latest header was the wanted one.
    bool inMapping = false;
    for (const QByteArray& line : smaps.readAll().split('\n')) {
        const qsizetype dash = line.indexOf('-');
        // In a header the dash comes before the first space: in "7f0000000000-7f0000001000 r--p"
        // they are at 12 and 25.
        if (dash > 0 && !line.startsWith("Rss:") && line.indexOf(' ') > dash) {
            bool ok = false;
            const quintptr at = line.left(dash).toULongLong(&ok, 16);
            inMapping = ok && at == start;
        } else if (inMapping && line.startsWith("Rss:")) {
            // "Rss:    4096 kB" loses its label, then its padding, and the first word left is
            // 4096.
            return line.mid(4).trimmed().split(' ').first().toLong();
        }
    }
    return -1;
}

} // namespace

class LibraryPagesTest : public QObject {
    Q_OBJECT

private slots:
    void readOnlyMappingsOfWantedFiles_data() {
        QTest::addColumn<QByteArray>("wantedName"); // empty: every path
        QTest::addColumn<QList<quintptr>>("starts");
        QTest::newRow("every file")
            << QByteArray()
            << QList<quintptr>{0x7f0000000000, 0x7f0000001000, 0x7f0000008000, 0x7f000000a000,
                               0x7f000000c000};
        QTest::newRow("one library")
            << QByteArray("libQt6Quick.so.6") << QList<quintptr>{0x7f0000000000, 0x7f0000001000};
        QTest::newRow("a path with spaces")
            << QByteArray("My Font.ttf") << QList<quintptr>{0x7f0000008000};
    }
    // Only readable mappings that can never be written and come from a file: a library's code
    // and constants, a font, a shared read-only mapping; never its data, the heap or a guard.
    void readOnlyMappingsOfWantedFiles() {
        QFETCH(QByteArray, wantedName);
        QFETCH(QList<quintptr>, starts);
        // The lines not expected each break a rule: rw-p and rw-s can be written, ---p cannot be
        // read, [heap] and [vdso] name no file, and the last two do not start with an address
        // range.
        const QByteArray maps =
            "7f0000000000-7f0000001000 r--p 00000000 08:01 100    /usr/lib/libQt6Quick.so.6\n"
            "7f0000001000-7f0000005000 r-xp 00001000 08:01 100    /usr/lib/libQt6Quick.so.6\n"
            "7f0000005000-7f0000006000 rw-p 00005000 08:01 100    /usr/lib/libQt6Quick.so.6\n"
            "7f0000006000-7f0000007000 ---p 00000000 00:00 0 \n"
            "7f0000007000-7f0000008000 ---p 00006000 08:01 100    /usr/lib/libQt6Quick.so.6\n"
            "7f0000008000-7f0000009000 r--p 00000000 08:01 200    /usr/share/fonts/My Font.ttf\n"
            "7f000000a000-7f000000b000 r--p 00000000 08:01 300    /tmp/gone.so (deleted)\n"
            "7f000000c000-7f000000d000 r--s 00000000 08:01 400    /var/cache/a.cache\n"
            "7f000000e000-7f000000f000 rw-s 00000000 08:01 500    /dev/shm/buffer\n"
            "55d000000000-55d000021000 rw-p 00000000 00:00 0      [heap]\n"
            "7ffd00000000-7ffd00002000 r-xp 00000000 00:00 0      [vdso]\n"
            "zz-7f0000010000 r--p 00000000 08:01 600 /usr/lib/bad.so\n"
            "not a mapping\n";
        QList<quintptr> picked;
        for (const LibraryPages::Mapping& mapping :
             LibraryPages::readOnlyMappings(maps, [&wantedName](const QByteArray& path) {
                 return wantedName.isEmpty() || path.endsWith(wantedName);
             })) {
            QVERIFY(mapping.path.startsWith('/'));
            QVERIFY(mapping.end > mapping.start);
            picked << mapping.start;
        }
        // Lists compare by position, so the mappings must also come back in the order of the text.
        QCOMPARE(picked, starts);
    }

    // The pages of a file this process only reads leave its resident memory, and come back as they
    // were when read again.
    void pageOutHandsBackAFilesPagesAndKeepsItsContent() {
        QTemporaryDir dir(QDir::home().filePath(QStringLiteral("pages-XXXXXX")));
        QVERIFY(dir.isValid());
        QFile file(dir.filePath(QStringLiteral("library.so")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QByteArray content(4 << 20, Qt::Uninitialized);
        // The bytes count up from 1 and wrap every 256. One such run sums to 32640, and 4 MiB
        // holds 16384 of them, so the sum is 534773760 and pages that came back as zeros would
        // change it.
        std::iota(content.begin(), content.end(), char(1));
        QCOMPARE(file.write(content), content.size());
        QVERIFY(file.flush());
        // Written back, so the pages are clean and the kernel may drop them.
        QCOMPARE(::fsync(file.handle()), 0);
        file.close();

        QVERIFY(file.open(QIODevice::ReadOnly));
        const uchar* mapped = file.map(0, file.size());
        QVERIFY(mapped);
        const auto start = reinterpret_cast<quintptr>(mapped);
        const auto sum = [&] { return std::accumulate(mapped, mapped + file.size(), quint64(0)); };
        // Summing touches every byte, which brings the whole mapping into memory. 4 MiB is 4096
        // kB, just above the 4000 checked next.
        const quint64 expected = sum();
        QVERIFY(residentKb(start) >= 4000);

        // The kernel lists mappings by their resolved path, so a symlink on the way to the home
        // folder would otherwise make the comparison in the filter fail.
        const QByteArray path = QFileInfo(file.fileName()).canonicalFilePath().toLocal8Bit();
        const qint64 asked =
            LibraryPages::pageOut([&path](const QByteArray& mapped) { return mapped == path; });
        if (asked == 0) {
            QSKIP("this kernel cannot be asked to page out (MADV_PAGEOUT)");
        }
        QCOMPARE(asked, file.size());
        QVERIFY2(residentKb(start) < 1024, qPrintable(QString::number(residentKb(start))));
        // Reading faults the pages back in, so this has to come after the resident size is
        // checked.
        QCOMPARE(sum(), expected);
    }
};

QTEST_GUILESS_MAIN(LibraryPagesTest)
#include "tst_librarypages.moc"
