// Every seed of the catalogue fuzzer, and every catalogue fixture, goes through the reader in
// the ordinary build: it must take them without harm, and what it took must survive being
// written and read again.
#include <filesystem>
#include <gtest/gtest.h>

#include "catalogue/CatalogueDescription.h"
#include "catalogue/CatalogueFile.h"
#include "common/AtomicFile.h"

using namespace velmora;
namespace fs = std::filesystem;

TEST(CatalogueCorpus, EverySeedReadsSoundlyAndRoundTrips) {
    int seeds = 0;
    for (const char* folder :
         {VELMORA_FUZZ_CORPUS_DIR "/catalogue", VELMORA_TEST_DATA_DIR "/catalogue"}) {
        // Stops here with the folder's name, since directory_iterator would throw on a path that
        // does not exist.
        ASSERT_TRUE(fs::is_directory(folder)) << folder;
        for (const auto& file : fs::directory_iterator(folder)) {
            SCOPED_TRACE(file.path().string());
            std::string bytes;
            ASSERT_TRUE(ReadWholeFile(file.path().string(), bytes));
            ++seeds;

            FolderTree tree;
            CatalogueReadResult result = ReadCatalogueBytes(bytes, tree);
            // A refused file must say why and leave the tree empty, with no part of what was read
            // before the refusal.
            if (result.status != CatalogueReadStatus::Read) {
                EXPECT_TRUE(result.Rejected());
                EXPECT_FALSE(result.message.empty());
                EXPECT_EQ(tree.FolderCount(), 0);
                continue;
            }
            EXPECT_TRUE(result.message.empty());
            std::vector<std::string> first = catalogue_test::DescribeCatalogue(tree);
            // Whatever the reader accepted must also be storable. Checking each name and field
            // before writing lets a failure show the text at fault.
            for (Folder* f : tree.InTreeOrder()) {
                EXPECT_TRUE(CanStoreFolderName(f->Name)) << f->Name;
                for (const TCustomItem* item = f->Items()->Head.Next; item; item = item->Next) {
                    for (std::string_view field : item->Fields) {
                        EXPECT_TRUE(CanStoreField(field)) << field;
                    }
                }
            }
            if (Folder* top = tree.First()) {
                EXPECT_TRUE(tree.Contains(tree.Selected()));
                EXPECT_EQ(top->ImageIndex, 0);
                EXPECT_TRUE(top->Expanded);
            } else {
                EXPECT_EQ(tree.Selected(), nullptr);
            }

            std::optional<std::string> written = CatalogueToBytes(tree);
            ASSERT_TRUE(written.has_value());
            FolderTree again;
            // Reads into a second tree, so that nothing from the first can hide a loss.
            ASSERT_EQ(ReadCatalogueBytes(*written, again).status, CatalogueReadStatus::Read);
            EXPECT_EQ(catalogue_test::DescribeCatalogue(again), first);
            // The seed's own bytes are not compared, only those of the first and second writing,
            // which must be the same.
            EXPECT_EQ(CatalogueToBytes(again), written);
        }
    }
    // Two empty folders would otherwise pass without a single file having been read.
    EXPECT_GT(seeds, 0);
}
