// stockdump --generate on a creature file written beside its groupings, motif, form and material
// class files: the printed castes and body plans, the same text on every run, and refusals.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include "defs/clade.h"
#include "defs/species_file.h"
#include "gen/species_generation_fixture.h"
#include "platform/host.h"

namespace fs = std::filesystem;
using namespace gen_fixture;

namespace {

void write_file(const fs::path& path, const ByteWriter& out) {
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(out.bytes().data()), static_cast<std::streamsize>(out.size()));
}

// A file that cannot be opened reads as an empty string.
std::string read_text(const fs::path& path) {
    std::ifstream f(path);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

StringList names(std::initializer_list<const char*> list) {
    StringList out;
    for (const char* n : list) out.emplace_back(n);
    return out;
}

// Builds a small set of creature files in a temporary folder, then runs the real stockdump program
// on them as a separate process. Nothing passes between the two but files, the command line and
// the exit status, so tables loaded here cannot help the program find its data.
class StockdumpGenerateTest : public testing::Test {
protected:
    fs::path folder_;  // not named "stock": stockdump finds the files beside the creature file
    GenerationTables tables_;
    // Taken when the fixture is constructed, before SetUp points the game root at the temporary
    // folder.
    std::string saved_root_ = game_root();

    void SetUp() override {
        // The process id keeps test programs running at the same time apart; the removal below
        // clears what an earlier process with the same id may have left.
        folder_ = fs::temp_directory_path() / ("stockdump_generate_" + std::to_string(::getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_ / "creatures");
        // The forms and material classes through the game's own savers.
        set_game_root(folder_.string());
        // The link makes stock and creatures one directory, so what the savers put under the game
        // root's stock folder lands beside the creature file.
        fs::create_directory_symlink(folder_ / "creatures", folder_ / "stock");
        // The savers write out what the tables hold, so the tables are filled first.
        load_fixture_tables();
        ASSERT_TRUE(save_form_file("bodies"));
        ASSERT_TRUE(save_material_class_file("tissues"));
        set_game_root(saved_root_);

        ByteWriter motif;
        motif.write_i32(file_version);
        // Lists with no names are still written, because a reader finds each list by its position.
        for (int i = 0; i < 7; ++i) write_string_list({}, motif);
        write_motif(motif, *motif_list[0]);
        write_file(creatures() / "hexapod.mtf", motif);

        ByteWriter groupings;
        groupings.write_i32(file_version);
        for (int i = 0; i < 5; ++i) write_string_list({}, groupings);
        write_string_list(names({"hexapod"}), groupings);
        RecordList<CladeNode> nodes;
        nodes.push_back(std::make_unique<CladeNode>());
        nodes[0]->kind = CLADE_NODE_MOTIF;
        // An index into the motif names written just above, where hexapod is entry 0.
        nodes[0]->motif = 0;
        write_cladogram(groupings, nodes);
        write_file(creatures() / "groups.cld", groupings);
        write_creature("beast", "groups");
    }
    // remove_all deletes the stock link itself and does not follow it.
    void TearDown() override { fs::remove_all(folder_); }

    fs::path creatures() const { return folder_ / "creatures"; }

    // The file starts with the version, the groupings name and eight name lists, in fixed order:
    // motifs, forms, five empty ones and material classes. The species record follows. Clade 0 is
    // the single node that SetUp put into the groupings file.
    void write_creature(const char* name, const char* groupings, int32_t clade = 0) {
        ByteWriter out;
        out.write_i32(file_version);
        out.write_short_text(OwnedText(groupings));
        write_string_list(names({"hexapod"}), out);
        write_string_list(names({"bodies"}), out);
        for (int i = 0; i < 5; ++i) write_string_list({}, out);
        write_string_list(names({"tissues"}), out);
        Species species;
        species.name = "Beast";
        // The first test generates its own species from this same seed, so the two must change
        // together.
        species.seed = 9;
        species.clade_index = clade;
        write_species(out, species);
        write_file(creatures() / (std::string(name) + ".cre"), out);
    }

    // Runs stockdump --generate; its output and errors go to files, its status is returned.
    int run(const std::string& file, std::string& out, std::string& err) {
        const fs::path out_file = folder_ / "out.txt", err_file = folder_ / "err.txt";
        // The variable is set for this one command, and message boxes then arrive as lines on the
        // error stream. The quotes keep paths with spaces whole.
        const std::string command = "VESSMARK_MSGBOX=log '" + std::string(VESSMARK_GAME_DIR) +
                                    "/stockdump' --generate '" + (creatures() / file).string() + "' >'" +
                                    out_file.string() + "' 2>'" + err_file.string() + "'";
        const int status = std::system(command.c_str());
        // The redirections empty both files at each run, so the texts never mix with those of an
        // earlier run.
        out = read_text(out_file);
        err = read_text(err_file);
        // system() returns a wait status, not the exit code: on Linux an exit with 1 arrives as
        // 256 and is unpacked to 1 here. A program ended by a signal gives -1, which no exit code
        // can equal.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

}  // namespace

TEST_F(StockdumpGenerateTest, PrintsTheGeneratedCastesTheSameOnEveryRun) {
    std::string out, err, again, err_again;
    ASSERT_EQ(run("beast.cre", out, err), 0) << err;
    EXPECT_EQ(err, "");
    for (const char* line :
         {"file: beast.cre\n", "version: 45100\n", "groupings file: \"groups\"\n", "name: \"Beast\"\n",
          "caste system: 2\n", "caste 3:\n", "  name: \"Drone\"\n", "  has body: 1\n", "      name: \"Thorax\"\n",
          "      name: \"Right Upper Arm\"\n", "      name: \"Second Left Foot\"\n", "  has mental attributes: 1\n",
          "      name: \"Nail Bed\"\n", "      name: \"Flesh\"\n"})
        EXPECT_NE(out.find(line), std::string::npos) << line;
    // A second process starts from nothing, so equal text shows that generation depends on the
    // files and the seed alone.
    ASSERT_EQ(run("beast.cre", again, err_again), 0);
    EXPECT_EQ(again, out);
    // The same species as generating it here from the same tables.
    cladogram.push_back(std::make_unique<CladeNode>());
    cladogram[0]->kind = CLADE_NODE_MOTIF;
    // Seed 9 and clade 0 are the values write_creature stored for the beast.
    ensure_species_generated(add_species(9, 0));
    EXPECT_EQ(species_table[0]->castes->caste_system, CASTE_SYSTEM_COMPLEX);
    // The closing newline makes the whole number match: a count of 12 would not be found in a line
    // that says 120.
    EXPECT_NE(out.find("body parts: " + std::to_string(species_table[0]->castes->castes[0]->body->parts.size()) + "\n"),
              std::string::npos);
}

TEST_F(StockdumpGenerateTest, AMissingMotifLeavesTheCastesWithoutBodiesAndShowsItsBox) {
    // The creature and groupings files still name the motif. The run is expected to end with
    // status 0 all the same, with one box and castes that have no body.
    fs::remove(creatures() / "hexapod.mtf");
    std::string out, err;
    ASSERT_EQ(run("beast.cre", out, err), 0);
    EXPECT_EQ(err, "Creature Motif: Unable to Load\n");
    EXPECT_NE(out.find("  has body: 0\n"), std::string::npos);
}

TEST_F(StockdumpGenerateTest, ACutOrTooNewCreatureFileIsRefused) {
    std::string bytes = read_text(creatures() / "beast.cre");
    {
        // The inner block closes both streams, which flushes them to disk before stockdump opens
        // the files.
        std::ofstream cut(creatures() / "cut.cre", std::ios::binary);
        // Dropping the last five bytes leaves the version and the lists whole, so the file passes
        // as current and fails only in the species record at its end.
        cut.write(bytes.data(), static_cast<std::streamsize>(bytes.size() - 5));
        std::ofstream newer(creatures() / "newer.cre", std::ios::binary);
        const int32_t version = file_version + 1;
        newer.write(reinterpret_cast<const char*>(&version), 4);
        // Only the leading four-byte version differs from the good file; the rest is copied from
        // byte 4 on, so the refusal can come from nothing but the number.
        newer.write(bytes.data() + 4, static_cast<std::streamsize>(bytes.size() - 4));
    }
    std::string out, err;
    EXPECT_EQ(run("cut.cre", out, err), 1);
    EXPECT_EQ(err, "Creature: Unable to Load\n");
    EXPECT_EQ(run("newer.cre", out, err), 1);
    EXPECT_EQ(err, "Creature: Version Conflict\n");
    // A file that does not exist has its own status, 2, apart from the 1 for a file that was found
    // but refused.
    EXPECT_EQ(run("absent.cre", out, err), 2);
}
