/*
 * Checks how the bytes of an archive index become a folder tree, and which error number comes out
 * when they cannot. Sound indexes are built with ArchiveWriter, damaged ones by hand on top of
 * Header(), and both go through IndexReader, as bytes with Parse or from disk with Open. Describe
 * flattens the resulting tree to text, so that one string comparison covers names, order, offsets,
 * lengths and times. ErrorOf turns a thrown DataException into its number, with 0 standing for
 * success.
 */
#include "asset/index_reader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include "asset/data_exception.h"
#include "tests/asset/archive_fixture.h"

namespace {

using VelmorAsset::ArchiveWriter;
using VelmorAsset::DataContainer;
using VelmorAsset::DataException;
using VelmorAsset::Dir;
using VelmorAsset::IndexReader;
using VelmorAsset::PutName;
using VelmorAsset::PutU32;
using VelmorAsset::PutU64;

// Folders, files, sizes, offsets and times in tree order, one line each.
void Describe(const Dir& dir, std::string& out) {
    out += "dir " + dir.GetPath(true) + "\n";
    for (size_t i = 0; i < dir.GetCount(); ++i) {
        const auto* file = dir.GetAt(i);
        out += "file " + file->GetPath(true) + " @" + std::to_string(file->GetOffset()) + " #" +
               std::to_string(file->GetLength()) + " t" + std::to_string(file->GetTime()) + "\n";
    }
    // Subfolders come after the folder's own files, in stored order. The expected strings depend
    // on this order.
    for (size_t i = 0; i < dir.GetSubDirCount(); ++i) {
        Describe(*dir.GetSubDirAt(i), out);
    }
}

// The three files with contents lie back to back in the data: 6 bytes at 0, 4 at 6 and 5 at 10.
// Tests that compare the tree as text rely on these sizes, so a changed content string shifts the
// offsets after it.
void AddSampleTree(ArchiveWriter& writer) {
    writer.SetRootName("whatever");  // the reader calls the root "data" regardless
    writer.AddFile("Config.cfg", "SAH=1\n", 11);
    writer.AddFile("Effect/fire.tga", "FIRE", 22);
    writer.AddFile("Effect/Shader/water.fx", "water", 33);
    writer.AddFolder("Empty");
    // A record without contents. Its offset has the top bit of 32 bits set and must come back as
    // 4294967040, so a sign error while widening it would show in the text.
    writer.AddRecord("Model/far.3dc", 0xFFFFFF00u, 7, 44);
}

TEST(IndexReader, BothLayoutsGiveTheWrittenTree) {
    // One string serves both layouts: the layout may show in GetIndexLayout but not in the tree.
    const char* expected =
        "dir data/\n"
        "file data/Config.cfg @0 #6 t11\n"
        "dir data/Effect/\n"
        "file data/Effect/fire.tga @6 #4 t22\n"
        "dir data/Effect/Shader/\n"
        "file data/Effect/Shader/water.fx @10 #5 t33\n"
        "dir data/Empty/\n"
        "dir data/Model/\n"
        "file data/Model/far.3dc @4294967040 #7 t44\n";
    for (auto layout : {ArchiveWriter::Layout::Current, ArchiveWriter::Layout::Older}) {
        ArchiveWriter writer(layout, 1);
        AddSampleTree(writer);
        const auto index = writer.IndexBytes();
        auto container = IndexReader().Parse(index, "data.sah", false, false);
        std::string tree;
        Describe(*container->GetRoot(), tree);
        EXPECT_EQ(tree, expected);
        EXPECT_EQ(container->GetIndexLayout(), layout == ArchiveWriter::Layout::Current
                                                   ? DataContainer::kLayoutCurrent
                                                   : DataContainer::kLayoutOlder);
        EXPECT_EQ(container->GetReaderVersion(), 1u);
        EXPECT_TRUE(container->IsArchive());
    }
}

TEST(IndexReader, KeepsOffsetsBeyond4GiBInTheCurrentLayout) {
    ArchiveWriter writer;
    // The offset needs 33 bits. Cut to 32 it would come back as 0x23456789.
    writer.AddRecord("big.bin", 0x123456789ull, 10);
    auto container = IndexReader().Parse(writer.IndexBytes(), "data.sah", false, false);
    EXPECT_EQ(container->GetRoot()->GetAt(0)->GetOffset(), 0x123456789ull);
}

TEST(IndexReader, ReadsTheTailOnlyWhenAsked) {
    ArchiveWriter writer;
    writer.AddFile("a.txt", "a");
    writer.AddExtraRecord("extra.bin", 5, 6, 7);
    writer.SetTailValue(0xCAFE);
    const auto index = writer.IndexBytes();

    // The third argument decides whether the tail is read. Without it the same bytes still parse,
    // but the extra list is null, so callers have to check it before use.
    auto plain = IndexReader().Parse(index, "data.sah", false, true);
    EXPECT_EQ(plain->GetExtraList(), nullptr);
    EXPECT_EQ(plain->GetTailValue(), 0u);

    auto full = IndexReader().Parse(index, "data.sah", true, true);
    // ASSERT stops the test here, because the lines below go through the pointer and index into
    // the list.
    ASSERT_NE(full->GetExtraList(), nullptr);
    ASSERT_EQ(full->GetExtraList()->GetCount(), 1u);
    EXPECT_EQ(full->GetExtraList()->GetAt(0)->Name(), "extra.bin");
    EXPECT_EQ(full->GetExtraList()->GetAt(0)->GetOffset(), 5u);
    EXPECT_EQ(full->GetTailValue(), 0xCAFEu);
}

TEST(IndexReader, BasePathDropsTheSuffix) {
    struct Case {
        const char* path;
        const char* base;
    };
    // The last two cases show that the removal is not limited to one ending: both suffixes go from
    // "dir/x.saf.sah", and ".sah" goes from the middle of "my.sah.bak", which leaves "my.bak".
    for (const Case& c : {Case{"data.sah", "data"}, Case{"data.saf", "data"},
                          Case{"dir/x.saf.sah", "dir/x"}, Case{"my.sah.bak", "my.bak"}}) {
        DataContainer container;
        container.SetArchivePath(c.path);
        EXPECT_EQ(container.GetBasePath(), c.base) << c.path;
        EXPECT_EQ(container.GetIndexPath(), std::string(c.base) + ".sah");
        EXPECT_EQ(container.GetDataPath(), std::string(c.base) + ".saf");
    }
}

// Runs the action and gives the number of the DataException it threw, or 0 if it returned
// normally. Exceptions of other types pass through and fail the test. The message is written only
// on a DataException, so after a 0 it still holds the text of an earlier call.
int ErrorOf(const std::function<void()>& action, std::string* message = nullptr) {
    try {
        action();
    } catch (const DataException& failure) {
        if (message != nullptr) {
            *message = failure.what();
        }
        return failure.GetNumber();
    }
    return 0;
}

TEST(IndexReader, OpenFailures) {
    velmor::test::TempDir dir;
    std::string message;
    EXPECT_EQ(ErrorOf([] { IndexReader().Open("", false, false); }, &message), 1001);
    EXPECT_EQ(message, "Path is empty (1001)");
    // The test creates no data.pak, yet the answer is 1002 and not 1003: the file type is judged
    // from the path before the file is opened.
    EXPECT_EQ(ErrorOf([&] { IndexReader().Open(dir / "data.pak", false, false); }, &message), 1002);
    EXPECT_EQ(message, "Asset data file is not the correct type (1002)");
    EXPECT_EQ(ErrorOf([&] { IndexReader().Open(dir / "missing.sah", false, false); }, &message),
              1003);
    EXPECT_EQ(message, "File could not be opened (1003)");

    ArchiveWriter older(ArchiveWriter::Layout::Older);
    older.AddFile("a", "a");
    // The flag given to the constructor makes the reader refuse the older layout, which a reader
    // built without it accepts in the tests above.
    EXPECT_EQ(ErrorOf([&] { IndexReader(true).Parse(older.IndexBytes(), "d.sah", false, false); },
                      &message),
              1005);
    EXPECT_EQ(message, "Opening pre EP8 file (1005)");
}

// An index cut at any byte fails with 1007 and hands out nothing.
TEST(IndexReader, EveryTruncationIsEndOfIndex) {
    for (auto layout : {ArchiveWriter::Layout::Current, ArchiveWriter::Layout::Older}) {
        ArchiveWriter writer(layout);
        AddSampleTree(writer);
        const auto index = writer.IndexBytes();
        // Runs from 0, an empty index, to one byte short of the whole. The full size is left out
        // because that index parses.
        for (size_t cut = 0; cut < index.size(); ++cut) {
            // A view into the index, not a copy, so the index has to stay alive and unchanged
            // while the cuts are tried.
            std::span<const uint8_t> part(index.data(), cut);
            std::string message;
            EXPECT_EQ(
                ErrorOf([&] { IndexReader().Parse(part, "data.sah", false, false); }, &message),
                1007)
                << "cut at " << cut;
            // The message says where the index ends.
            EXPECT_TRUE(message.starts_with("End of file reached: data.sah ends at byte " +
                                            std::to_string(cut) + ", inside "))
                << message;
            EXPECT_TRUE(message.ends_with(" (1007)")) << message;
        }
        // The whole index parses when the tail is not asked for. The sample tree adds no extra
        // records, so asking for them runs into the end of the bytes.
        EXPECT_EQ(ErrorOf([&] { IndexReader().Parse(index, "data.sah", true, false); }), 1007)
            << "asking for an extra list that is not there";
    }
}

// Hand-made current-layout headers followed by a root record.
std::vector<uint8_t> Header() {
    // Three letters, two 32-bit values and 40 zero bytes make 51 bytes, so whatever a test appends
    // next is read as the root record: name, file count, files, folder count, folders.
    std::vector<uint8_t> out = {'S', 'A', 'H'};
    PutU32(out, 1);
    PutU32(out, 0);
    out.insert(out.end(), 40, 0);
    return out;
}

TEST(IndexReader, RefusesNamesThatDoNotFitOrEnd) {
    struct Case {
        const char* what;
        // Appends the length and the bytes of one bad name. The caller writes everything around
        // it.
        std::function<void(std::vector<uint8_t>&)> name;
    };
    const Case cases[] = {
        {"length over 256",
         [](auto& out) {
             // The length is honest: 299 letters and a NUL are 300 bytes. That leaves the size
             // limit as the reason to refuse it.
             PutU32(out, 300);
             out.insert(out.end(), 299, 'a');
             out.push_back(0);
         }},
        {"length 0", [](auto& out) { PutU32(out, 0); }},
        {"no NUL within its length",
         [](auto& out) {
             // The NUL is the fifth byte, just past the stated four. A reader that searched on
             // beyond the length would find it and wrongly accept the name.
             PutU32(out, 4);
             out.insert(out.end(), {'a', 'b', 'c', 'd', 0});
         }},
        {"length 0xFFFFFFFF", [](auto& out) { PutU32(out, 0xFFFFFFFFu); }},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> index = Header();
        PutName(index, "data");
        PutU32(index, 1);  // one file with a bad name
        c.name(index);
        // The rest of a file record, one 64-bit and two 32-bit fields, followed by a folder count
        // of 0.
        PutU64(index, 0);
        PutU32(index, 0);
        PutU32(index, 0);
        PutU32(index, 0);
        // A bad name gives the same number as an index that ends too early, so 1007 alone does not
        // tell the two apart.
        EXPECT_EQ(ErrorOf([&] { IndexReader().Parse(index, "data.sah", false, false); }), 1007)
            << c.what;
    }
    // Exactly 256 bytes with the NUL last is the longest name there is.
    std::vector<uint8_t> index = Header();
    // 255 letters and the NUL make 256 bytes, one step inside the limit that the cases above go
    // past. Here the root itself carries the name.
    PutName(index, std::string(255, 'n'));
    PutU32(index, 0);
    PutU32(index, 0);
    EXPECT_EQ(ErrorOf([&] { IndexReader().Parse(index, "data.sah", false, false); }), 0);
}

// Long runs of names of one length, broken by other lengths at varied places: every record comes
// back as written, in both layouts.
TEST(IndexReader, FolderOfManyNamesOfChangingLengths) {
    for (auto layout : {ArchiveWriter::Layout::Current, ArchiveWriter::Layout::Older}) {
        ArchiveWriter writer(layout);
        std::vector<std::string> names;
        for (int i = 0; i < 600; ++i) {
            // Runs of 1 to 40 names of one length, lengths from 1 to 255.
            const int run = (i / 40) % 3 == 0 ? i / 40 : i;
            // The number in front keeps the names distinct even where lengths repeat, so a swapped
            // or repeated record shows up.
            std::string name = std::to_string(i) + "_";
            // In blocks of 40 where i / 40 is a multiple of 3 the filler stays the same: i from
            // 120 to 159 gives run 3 and 111 letters. In the other blocks it changes from name to
            // name. At most 239 letters follow a prefix of up to 4, so no name exceeds 243
            // characters.
            name.append(static_cast<size_t>(run * 37 % 240), 'n');
            names.push_back(name);
            // Offset, length and time all differ from record to record, so fields taken from a
            // neighbour cannot go unnoticed. Record 10, for example, has offset 70, length 110 and
            // time 10.
            writer.AddRecord("Set/" + name, uint64_t{7} * static_cast<uint64_t>(i), 100u + i,
                             static_cast<uint32_t>(i));
        }
        auto container = IndexReader().Parse(writer.IndexBytes(), "data.sah", false, false);
        const Dir* set = container->GetRoot()->FindSubDir("Set");
        ASSERT_NE(set, nullptr);
        // Has to hold before the loop, which indexes the folder by the position in names.
        ASSERT_EQ(set->GetCount(), names.size());
        for (size_t i = 0; i < names.size(); ++i) {
            const auto* file = set->GetAt(i);
            EXPECT_EQ(file->Name(), names[i]);
            EXPECT_EQ(file->GetOffset(), 7 * i);
            EXPECT_EQ(file->GetLength(), 100 + i);
            EXPECT_EQ(file->GetTime(), i);
        }
    }
}

// A damaged record after a long run of sound ones of the same size is refused like a lone one.
TEST(IndexReader, RefusesADamagedRecordInsideARun) {
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> name;
    };
    const Case cases[] = {
        {"no NUL, the run's length",
         [](auto& out) {
             // The sound names are "f" and six digits plus the NUL, also 8 bytes. This record
             // therefore looks like its neighbours by length and differs only in the missing NUL.
             PutU32(out, 8);
             out.insert(out.end(), 8, 'x');
         }},
        {"length over 256",
         [](auto& out) {
             // One byte over the limit of 256, with the NUL in its proper place at the end.
             PutU32(out, 257);
             out.insert(out.end(), 256, 'x');
             out.push_back(0);
         }},
        {"length 0", [](auto& out) { PutU32(out, 0); }},
    };
    for (const Case& c : cases) {
        // Of the 40 records, number 20 has sound ones on both sides and number 39 is the last.
        for (int at : {20, 39}) {
            std::vector<uint8_t> index = Header();
            PutName(index, "data");
            PutU32(index, 40);
            for (int i = 0; i < 40; ++i) {
                if (i == at) {
                    c.name(index);
                } else {
                    // Exactly large enough for "f", six digits and the NUL. A longer format would
                    // be cut by snprintf.
                    char name[8];
                    std::snprintf(name, sizeof(name), "f%06d", i);
                    PutName(index, name);
                }
                PutU64(index, 0);
                PutU32(index, 0);
                PutU32(index, 0);
            }
            PutU32(index, 0);                   // folders
            // Without this room a bad name in the last record could fail simply because the bytes
            // run out, which gives 1007 as well and would hide a missing check.
            index.insert(index.end(), 300, 0);  // room after the folder
            EXPECT_EQ(ErrorOf([&] { IndexReader().Parse(index, "data.sah", false, false); }), 1007)
                << c.what << " at record " << at;
        }
    }
}

TEST(IndexReader, RefusesFoldersNestedTooDeep) {
    // Builds a chain of depth + 1 folder records, the root included. All but the last announce one
    // subfolder, whose record follows directly: depth 2 gives folder counts 1, 1, 0.
    const auto nested = [](int depth) {
        std::vector<uint8_t> index = Header();
        for (int i = 0; i <= depth; ++i) {
            PutName(index, "d");
            PutU32(index, 0);                    // files
            PutU32(index, i < depth ? 1u : 0u);  // folders
        }
        return index;
    };
    // The limit is inclusive: kMaxFolderDepth levels below the root still parse, and one more is
    // refused.
    EXPECT_EQ(ErrorOf([&] {
                  IndexReader().Parse(nested(IndexReader::kMaxFolderDepth), "d.sah", false, false);
              }),
              0);
    std::string message;
    EXPECT_EQ(ErrorOf(
                  [&] {
                      IndexReader().Parse(nested(IndexReader::kMaxFolderDepth + 1), "d.sah", false,
                                          false);
                  },
                  &message),
              1007);
    // The number is shared with the end-of-file error, so the text has to show that the depth was
    // the reason.
    EXPECT_NE(message.find("deeper"), std::string::npos) << message;
}

// A large index is read from disk in steps as the walk reaches it: records across a step's end,
// and a file cut short inside a later step, read as they would from one piece.
TEST(IndexReader, ReadsALargeIndexFileInSteps) {
    velmor::test::TempDir dir;
    ArchiveWriter writer;
    constexpr int kFiles = 20000;  // about 900 KB of index
    char name[64];
    for (int i = 0; i < kFiles; ++i) {
        // Successive files go to seven folders in turn, so the tree order differs from the order
        // in which they were added.
        std::snprintf(name, sizeof(name), "Set%02d/file_with_a_longer_name_%05d.dds", i % 7, i);
        writer.AddRecord(name, uint64_t{1000} * static_cast<uint64_t>(i), 10 + i, i);
    }
    writer.WriteFiles(dir / "data");
    auto container = IndexReader().Open(dir / "data.sah", false, false);
    std::string fromDisk;
    Describe(*container->GetRoot(), fromDisk);
    std::string fromMemory;
    // The container is a temporary that lives until the end of this full expression. Keeping only
    // the GetRoot() pointer for a later statement would leave it dangling.
    Describe(*IndexReader().Parse(writer.IndexBytes(), "data.sah", false, false)->GetRoot(),
             fromMemory);
    EXPECT_EQ(fromDisk, fromMemory);
    // Guards against both trees being wrong in the same way. File 19998 falls into Set06, since
    // 19998 % 7 is 6, and has offset 19998 * 1000 and length 10 + 19998.
    EXPECT_NE(fromDisk.find("file data/Set06/file_with_a_longer_name_19998.dds @19998000 #20008 "
                            "t19998\n"),
              std::string::npos);

    const auto index = writer.IndexBytes();
    // One cut falls in the middle of the index, the other takes off just the last byte.
    for (size_t cut : {index.size() / 2, index.size() - 1}) {
        dir.Write("cut.sah", std::string(index.begin(), index.begin() + cut));
        EXPECT_EQ(ErrorOf([&] { IndexReader().Open(dir / "cut.sah", false, false); }), 1007)
            << "cut at " << cut;
    }
}

TEST(IndexReader, HugeCountsFailWithoutReservingForThem) {
    std::vector<uint8_t> index = Header();
    PutName(index, "data");
    // Memory reserved for this count would fail with a standard library exception, which ErrorOf
    // does not catch. Getting 1007 shows that the reader ran into the end of the bytes instead.
    PutU32(index, 0xFFFFFFFFu);  // files, none of which is there
    EXPECT_EQ(ErrorOf([&] { IndexReader().Parse(index, "data.sah", false, false); }), 1007);

    index = Header();
    PutName(index, "data");
    PutU32(index, 0);
    PutU32(index, 0xFFFFFFFFu);  // folders
    EXPECT_EQ(ErrorOf([&] { IndexReader().Parse(index, "data.sah", false, false); }), 1007);
}

}  // namespace
