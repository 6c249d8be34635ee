/*
 * Tests the XML data reader. A reader is given a root file and the top-level tag to read; it
 * follows include elements into other files, resolving their paths against the including file's
 * folder. It registers resource elements in a DataStore by path and by name, and runs lua elements
 * in the LuaState. The fixture registers fake resource kinds and a "ui" sub-reader in SetUp and
 * clears the same entries in TearDown, so each test starts from the same registries. Tests write
 * files into a temporary directory, then compare error text, printed output, store lookups and
 * what the fake sub-reader recorded in the shared Seen.
 */
#include "Engine/DataReader.h"

#include "Engine/DataFile.h"
#include "Engine/DataStore.h"
#include "Engine/Error.h"
#include "Engine/LuaState.h"
#include "Engine/Object.h"
#include "Engine/ResourceType.h"
#include "Platform/TerminationSignals.h"
#include "Support/Capture.h"
#include "Support/DataFolder.h"
#include "Support/FakeResource.h"
#include "Support/LuaScript.h"
#include "Support/TempDirectory.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <tinyxml.h>

namespace
{

// What the last interface reader saw when it began to read.
struct Seen
{
    // Folder the reader was in when the sub-reader began, such as "Data/Ui/" for an element read
    // from Data/Ui/Menu.xml.
    std::string directory;
    // File being read at that moment, with its data folder prefix, such as "Data/Ui/Menu.xml".
    std::string file;
    // Parent the sub-reader holds once reading begins; the sub-reader test expects the outer
    // reader's SetParent value here.
    Object* parent = nullptr;
    // Lua state the sub-reader was built with; it is null for a reader made without Lua.
    LuaState* lua = nullptr;
    // Value of the global "ran" as the sub-reader began, which shows whether the scripts before it
    // in the file had already run.
    std::string luaRan;
    // Names of the frame elements in reading order, or "?" for a frame read while another object
    // was the context.
    std::vector<std::string> frames;
};

// Global so that the fake reader, built by a factory, can report to the tests; ReadElement resets
// it, so it only holds the last sub-reader's view, and nothing clears it between tests.
Seen seen;

// An interface reader: it reads "frame" elements with itself as the context
// and leaves every other tag to the base.
class FakeUiReader : public DataReader
{
public:
    FakeUiReader(DataStore* store, EventDispatcher* events, LuaState* lua)
        : DataReader(store, events, lua)
    {
    }

    // Factory registered under "ui" in SetUp; each call makes a new reader that shares the
    // caller's store, event dispatcher and Lua state, and it ignores the parent argument.
    static DataReader* Make(DataStore* store, EventDispatcher* events, LuaState* lua,
                            Object* /*parent*/)
    {
        return new FakeUiReader(store, events, lua);
    }

    void ReadElement(const TiXmlNode* element) override
    {
        // Reset first so nothing from an earlier read or test shows through.
        seen = Seen();
        seen.directory = CurrentDirectory();
        seen.file = CurrentFile();
        seen.parent = parent;
        seen.lua = lua;
        // The check is needed because a reader made with a null Lua state hands that null on to
        // its sub-readers.
        if (lua)
            seen.luaRan = LuaEval(*lua, "ran");
        // Passing itself as the context is what makes CurrentContext() equal this in HandleTag, so
        // frames record their names rather than "?".
        ReadChildren(element, this);
    }

    bool HandleTag(const TiXmlElement* element, const std::string& lowerTag) override
    {
        // The tag arrives lowercased, so "Frame" in the files matches here; resources and includes
        // inside a ui element still go to the base and are stored as usual.
        if (lowerTag != "frame")
            return DataReader::HandleTag(element, lowerTag);
        seen.frames.push_back(CurrentContext() == this ? element->Attribute("name") : "?");
        return true;
    }
};

class DataReaderTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The file mutex is created before anything is registered, and TearDown destroys it last,
        // mirroring this order.
        CreateFileMutex();
        // Registers the fake resource factory for these kind numbers; TearDown clears the same
        // list with nullptr, so the two lists must change together.
        for (const int type : {1, 3, 4, 5, 6, 7, 9, 10, 11})
            DataStore::RegisterKind(type, MakeFakeResource);
        DataReader::RegisterReader("ui", FakeUiReader::Make);
    }

    void TearDown() override
    {
        for (const int type : {1, 3, 4, 5, 6, 7, 9, 10, 11})
            DataStore::RegisterKind(type, nullptr);
        DataReader::RegisterReader("ui", nullptr);
        DestroyFileMutex();
    }

    // A reader whose read failed is not used again, so each gets its own.
    std::string ReadError(const std::string& root)
    {
        WriteTextFile("Data/Root.xml", root);
        DataReader own(&store, nullptr, &lua);
        // ErrorOf returns "no error" when the read throws nothing, which several tests compare
        // against.
        return ErrorOf([&] { own.ReadFile("Data/Root.xml", "MenuData"); });
    }

    // Declared first, so it is constructed before, and destroyed after, the store, Lua state and
    // reader.
    const TempDirectory directory;
    DataStore store{nullptr};
    LuaState lua;
    // Declared after the store and Lua state, so both already exist when it takes their addresses;
    // it has no event dispatcher.
    DataReader reader{&store, nullptr, &lua};
};

} // namespace

TEST_F(DataReaderTest, ReadsTheGroupWithItsIncludesResourcesAndScripts)
{
    // Tag names are matched without regard to case: INCLUDE, Resource, lua and Include are all
    // handled.
    WriteTextFile("Data/Root.xml", "<MenuData>\n"
                                   "  <INCLUDE file=\"Ui/Menu.xml\"/>\n"
                                   "  <Resource type=\"Texture\" file=\"Textures/a.png\" "
                                   "name=\"A\"/>\n"
                                   "  <lua file=\"Scripts/first.lua\"/>\n"
                                   "  <Include file=\"Melee.xml\" type=\"Parts\"/>\n"
                                   "</MenuData>\n"
                                   "<MeleeData><resource type=\"Texture\" file=\"m.png\"/>"
                                   "</MeleeData>\n");
    // Without a type every top-level element of the file is read.
    WriteTextFile("Data/Ui/Menu.xml",
                  "<resource type=\"Font\" file=\"../Fonts/a.png\" name=\"\"/>\n"
                  "<resource type=\"Alias\" file=\"../Textures/a.png\" name=\"Menu\"/>\n");
    // Because the include names type Parts, only the Parts element is read, and the Other element
    // with no.ogg is skipped.
    WriteTextFile("Data/Melee.xml", "<Other><resource type=\"Music\" file=\"no.ogg\"/></Other>"
                                    "<Parts><resource type=\"3DModel\" file=\"Models\\ship.x\"/>"
                                    "</Parts>");
    WriteTextFile("Data/Scripts/first.lua", "ran = 'first'");
    // Only the MenuData element of Root.xml is read, so the MeleeData that follows it in the same
    // file is never reached.
    reader.ReadFile("Data/Root.xml", "MenuData");

    EXPECT_NE(nullptr, store.Find("Data/Textures/a.png", true));
    // The name attribute makes "A" a second key for the same stored resource.
    EXPECT_EQ(store.Find("Data/Textures/a.png", true), store.Find("A", true));
    // The Alias element in Data/Ui/ reaches the same texture through "../", and it adds "Menu" as
    // another key to the resource already stored.
    EXPECT_EQ(store.Find("Data/Textures/a.png", true), store.Find("Menu", true));
    EXPECT_NE(nullptr, store.Find("Data/Fonts/a.png", true));
    // An empty name registers nothing under the empty key.
    EXPECT_EQ(nullptr, store.Find("", false));
    // The backslash in "Models\ship.x" comes out as a slash in the stored path.
    EXPECT_NE(nullptr, store.Find("Data/Models/ship.x", true));
    EXPECT_EQ(nullptr, store.Find("Data/no.ogg", true));
    EXPECT_EQ(nullptr, store.Find("Data/m.png", true));
    EXPECT_EQ("first", LuaEval(lua, "ran"));
    // Nothing is loaded.
    EXPECT_FALSE(store.Find("Data/Textures/a.png", true)->IsQueued());
}

// Our own paths step up into the data folder ("../Textures/a.png"); one that
// leads out of it, or is absolute, is refused with the file and the line that
// name it, and nothing outside is read. A component that begins with two dots
// takes the folder before it away ("...zip" in Data/Melee/ is Data.zip).
TEST_F(DataReaderTest, APathOutOfTheDataFolderIsRefusedWithTheFileThatNamesIt)
{
    const DefaultDataFolder data;
    WriteTextFile("Outside/Melee.xml", "<MeleeData/>");
    WriteTextFile("Outside/Melee.lua", "ran = 'outside'");
    // Data.zip lies outside the folder and names a script inside it; the "...zip" case would reach
    // it if that case were not refused.
    WriteTextFile("Data.zip", "<MeleeData><lua file=\"Data/Melee/x.lua\"/></MeleeData>");
    // Reached by "..x/p.lua" from Data/Melee/: the two dots take away "Melee", so "Data" and "x"
    // join into Datax.
    WriteTextFile("Datax/p.lua", "ran = 'beside'");
    WriteTextFile("Data/Melee/x.lua", "ran = 'through the archive'");
    const std::string absolute = std::filesystem::absolute("Outside/Melee.lua").string();
    const struct
    {
        std::string element;
        // Path as the message quotes it: the including file's folder joined with the attribute as
        // written, not normalised, except for an absolute path, which is quoted on its own.
        std::string path;
    } cases[] = {
        {"<resource type=\"3DModel\" file=\"../../../../tmp/x/Cruiser.x\"/>",
         "Data/Melee/../../../../tmp/x/Cruiser.x"},
        {"<resource type=\"Alias\" file=\"../..\\Outside\\Melee.xml\" name=\"Talk\"/>",
         "Data/Melee/../..\\Outside\\Melee.xml"},
        {"<lua file=\"../../Outside/Melee.lua\"/>", "Data/Melee/../../Outside/Melee.lua"},
        {"<include file=\"../../Outside/Melee.xml\" type=\"MeleeData\"/>",
         "Data/Melee/../../Outside/Melee.xml"},
        {"<include file=\"...zip\" type=\"MeleeData\"/>", "Data/Melee/...zip"},
        {"<lua file=\"..x/p.lua\"/>", "Data/Melee/..x/p.lua"},
        {"<resource type=\"3DModel\" file=\"../Models/...evil.x\" name=\"Talk\"/>",
         "Data/Melee/../Models/...evil.x"},
        {"<lua file=\"" + absolute + "\"/>", absolute},
        {"<resource type=\"Texture\" file=\"/dev/zero\" name=\"Talk\"/>", "/dev/zero"},
        {"<include file=\"C:\\Data\\Root.xml\"/>", "C:\\Data\\Root.xml"},
    };
    WriteTextFile("Data/Root.xml", "<MenuData><include file=\"Melee/Melee.xml\"/></MenuData>");
    for (const auto& c : cases)
    {
        WriteTextFile("Data/Melee/Melee.xml", "<!-- the battle -->\n" + c.element);
        DataReader own(&store, nullptr, &lua);
        // The message names the outer file, then the included file, then the refused path and its
        // place.
        EXPECT_EQ("Error while reading file: 'Data/Root.xml'\n"
                  "Error while reading file: 'Data/Melee/Melee.xml'\nThe path '" +
                      c.path + "' leads out of the data folder in:\nData/Melee/Melee.xml, line 2",
                  ErrorOf([&] { own.ReadFile("Data/Root.xml", "MenuData"); }));
    }
    // None of the refused scripts ran, whether outside the folder, beside it or through the
    // archive.
    EXPECT_EQ("nil", LuaEval(lua, "ran"));
    // No refused resource was stored under its name.
    EXPECT_EQ(nullptr, store.Find("Talk", false));
    // A root path that leads out is refused with the path message alone, with no file-chain line
    // before it.
    EXPECT_EQ("The path 'Settings/Root.xml' leads out of the data folder",
              ErrorOf([&] { reader.ReadFile("Settings/Root.xml", "MenuData"); }));
}

// In a child process of its own, as the request cannot be taken back: the
// exit status says whether the read stopped before its first element.
[[noreturn]] void ReadAfterTerminationSignal(DataReader& reader, LuaState& lua)
{
    // The signal is caught rather than ending the process, so the read that follows sees the quit
    // request.
    Platform::CatchTerminationSignals();
    std::raise(SIGTERM);
    const std::string error = ErrorOf([&] { reader.ReadFile("Data/Root.xml", "MenuData"); });
    // Printing the error lets EXPECT_EXIT match its text on stderr as well as the exit code.
    std::fprintf(stderr, "%s\n", error.c_str());
    // Exits 0 only when the read stopped with the quitting message and the script never set "ran".
    std::exit(error == "Error while reading file: 'Data/Root.xml'\nThe reading of "
                       "'Data/Root.xml' was stopped: the game is quitting" &&
                      LuaEval(lua, "ran") == "nil"
                  ? 0
                  : 1);
}

TEST_F(DataReaderTest, ATerminationSignalStopsTheRead)
{
    WriteTextFile("Data/Root.xml", "<MenuData><lua file=\"Scripts/first.lua\"/></MenuData>");
    WriteTextFile("Data/Scripts/first.lua", "ran = 'first'");
    // EXPECT_EXIT runs the function in a child process, so the caught signal and the quit request
    // stay out of the test process.
    EXPECT_EXIT(ReadAfterTerminationSignal(reader, lua), ::testing::ExitedWithCode(0),
                "was stopped: the game is quitting");
}

TEST_F(DataReaderTest, AResourceWithContentGetsItsInlineDefinition)
{
    WriteTextFile("Data/Root.xml",
                  "<MenuData>\n"
                  "<resource type=\"Texture\" file=\"a.png\"><wrap/></resource>\n"
                  "<resource type=\"Texture\" file=\"a.png\"><clamp/></resource>\n"
                  "<resource type=\"Texture\" file=\"text.png\">text</resource>\n"
                  "<resource type=\"Texture\" file=\"note.png\"><!-- n --></resource>\n"
                  "<resource type=\"Texture\" file=\"blank.png\">  \n  </resource>\n"
                  "<resource type=\"Texture\" file=\"bare.png\"/>\n"
                  "</MenuData>");
    // Both a.png elements name the same path, so one stored resource receives both definitions.
    reader.ReadFile("Data/Root.xml", "MenuData");

    const TiXmlElement* definition = store.Find("Data/a.png", true)->GetDefinition();
    ASSERT_NE(nullptr, definition);
    ASSERT_NE(nullptr, definition->FirstChildElement());
    // The later definition replaces the earlier one, so "clamp" is found rather than "wrap".
    EXPECT_EQ("clamp", definition->FirstChildElement()->ValueStr());
    // Text or a comment as the only content still keeps a definition, but one with no child
    // elements.
    for (const char* name : {"Data/text.png", "Data/note.png"})
    {
        ASSERT_NE(nullptr, store.Find(name, true)->GetDefinition()) << name;
        EXPECT_EQ(nullptr, store.Find(name, true)->GetDefinition()->FirstChildElement()) << name;
    }
    // Content of whitespace alone counts as none, the same as an empty element.
    for (const char* name : {"Data/blank.png", "Data/bare.png"})
        EXPECT_EQ(nullptr, store.Find(name, true)->GetDefinition()) << name;
}

TEST_F(DataReaderTest, ScriptsRunAsTheyAreReadUnderTheirPathAsWritten)
{
    WriteTextFile("Data/Root.xml", "<MenuData>\n"
                                   "<lua file=\"Scripts/first.lua\"/>\n"
                                   "<ui><Frame name=\"Main\"/></ui>\n"
                                   "<lua file=\"Scripts/../second.lua\"/>\n"
                                   "</MenuData>");
    WriteTextFile("Data/Scripts/first.lua", "ran = 'first'");
    WriteTextFile("Data/second.lua", "error('second')");
    // The chunk name is the path as written, with "Scripts/../" kept, not the normalised
    // Data/second.lua.
    EXPECT_EQ("Error while reading file: 'Data/Root.xml'\n"
              "Lua error: [string \"Data/Scripts/../second.lua\"]:1: second",
              ErrorOf([&] { reader.ReadFile("Data/Root.xml", "MenuData"); }));
    // The ui element between the two scripts saw the first script's result, so scripts run in
    // document order as they are reached.
    EXPECT_EQ("first", seen.luaRan);

    DataReader withoutLua(&store, nullptr, nullptr);
    // Without Lua each lua tag prints one message and the read goes on, so two tags give two lines
    // and no error.
    EXPECT_EQ("Can't handle <Lua> tag in: 'Data/Root.xml', Lua is not initialized\n"
              "Can't handle <Lua> tag in: 'Data/Root.xml', Lua is not initialized\n",
              OutputOf([&] { withoutLua.ReadFile("Data/Root.xml", "MenuData"); }));
}

// The files that include a document stay parsed while it is read, so a chain
// of includes may hold a megabyte more than the largest document; documents
// read one after the other hold only their own.
TEST_F(DataReaderTest, AChainOfIncludesHoldsLittleMoreThanTheLargestDocument)
{
    // The spaces inside the comment make each document over 3 MB (3 << 20 = 3,145,728 spaces).
    const std::string threeMegabytes = "<!--" + std::string(3 << 20, ' ') + "-->";
    WriteTextFile("Data/A.xml", "<Parts><include file=\"B.xml\" type=\"Parts\"/>" +
                                    threeMegabytes + "</Parts>");
    WriteTextFile("Data/B.xml", "<Parts>" + threeMegabytes + "</Parts>");
    WriteTextFile("Data/C.xml", "<Parts>" + threeMegabytes + "</Parts>");
    // B and C are read one after the other, so each is held alone: about 3 MB each, under the
    // limit.
    EXPECT_EQ("no error", ReadError("<MenuData><include file=\"B.xml\" type=\"Parts\"/>"
                                    "<include file=\"C.xml\" type=\"Parts\"/></MenuData>"));
    EXPECT_EQ("Error while reading file: 'Data/Root.xml'\n"
              "Error while reading file: 'Data/A.xml'\n"
              "Error while reading file: 'Data/B.xml'\n"
              "XML parsing error 'with the files that include it, the document is larger than "
              "the 5 MB that may be read at once' in:\nData/B.xml, line 0",
              ReadError("<MenuData><include file=\"A.xml\" type=\"Parts\"/></MenuData>"));
}

TEST_F(DataReaderTest, SubReadersTakeOverTheReadersPlace)
{
    Object root;
    reader.SetParent(&root);
    WriteTextFile("Data/Root.xml", "<MenuData><include file=\"Ui/Menu.xml\"/></MenuData>");
    // The include has no type, so the Ui element is read as a top-level element and handed to the
    // "ui" sub-reader.
    WriteTextFile("Data/Ui/Menu.xml",
                  "<Ui><Frame name=\"Main\"/><resource type=\"Texture\" file=\"a.png\"/>"
                  "<Frame name=\"Options\"/></Ui>");
    reader.ReadFile("Data/Root.xml", "MenuData");

    EXPECT_EQ("Data/Ui/", seen.directory);
    EXPECT_EQ("Data/Ui/Menu.xml", seen.file);
    EXPECT_EQ(&root, seen.parent);
    EXPECT_EQ(&lua, seen.lua);
    EXPECT_EQ((std::vector<std::string>{"Main", "Options"}), seen.frames);
    // A resource inside the ui element resolves against the sub-reader's folder, Data/Ui/.
    EXPECT_NE(nullptr, store.Find("Data/Ui/a.png", true));

    // An element kept from an earlier read, read as if it stood in a file.
    TiXmlDocument document;
    // The second element has no type attribute, so reading the clone must end with that error
    // after the ui element.
    document.Parse("<Captain><ui><Frame name=\"Captain\"/></ui><resource/></Captain>");
    const std::unique_ptr<TiXmlNode> kept(document.RootElement()->Clone());
    EXPECT_EQ("Error while reading file: 'Data\\Ships\\..\\Ui.xml'\n"
              "Missing attribute 'type' in:\n<unknown>, line 0",
              ErrorOf([&] { reader.ReadElementFromFile("Data\\Ships\\..\\Ui.xml", kept.get()); }));
}

TEST_F(DataReaderTest, UnknownTagsAreReportedAndSkipped)
{
    WriteTextFile("Data/Root.xml", "<MenuData>\n"
                                   "<Bogus/>\n"
                                   "<resource type=\"Texture\" file=\"a.png\"/>\n"
                                   "</MenuData>");
    // An unknown tag is printed with its file and line and then skipped, not thrown.
    EXPECT_EQ("Unknown XML tag 'Bogus', in file 'Data/Root.xml' line 2\n",
              OutputOf([&] { reader.ReadFile("Data/Root.xml", "MenuData"); }));
    // The element after the unknown one is still read.
    EXPECT_NE(nullptr, store.Find("Data/a.png", true));
}

TEST_F(DataReaderTest, ErrorsNameTheFilesFromTheOutermostIn)
{
    const std::string root = "Error while reading file: 'Data/Root.xml'\n";
    struct Case
    {
        std::string content;
        std::string error;
    };
    const Case cases[] = {
        {"<MenuData>\n<resource type=\"texture\" file=\"a.png\"/></MenuData>",
         root + "Unknown resource type: 'texture'"},
        {"<MenuData>\n<resource/></MenuData>",
         root + "Missing attribute 'type' in:\nData/Root.xml, line 2"},
        {"<MenuData>\n<resource type=\"Texture\"/></MenuData>",
         root + "Missing attribute 'file' in:\nData/Root.xml, line 2"},
        {"<MenuData>\n<include type=\"Parts\"/></MenuData>",
         root + "Missing attribute 'file' in:\nData/Root.xml, line 2"},
        {"<MenuData>\n<lua/></MenuData>",
         root + "Missing attribute 'file' in:\nData/Root.xml, line 2"},
        {"<MeleeData/>", root + "Internal error, received NULL element!"},
        {"<menudata/>", root + "Internal error, received NULL element!"},
        {"<MenuData><include file=\"Ui/Menu.xml\" type=\"Parts\"/></MenuData>",
         root + "Error while reading file: 'Data/Ui/Menu.xml'\n"
                "Internal error, received NULL element!"},
        {"<MenuData><include file=\"None.xml\"/></MenuData>",
         root + "Error while reading file: 'Data/None.xml'\nCan't open file 'Data/None.xml'"},
        {"<MenuData><include file=\"\"/></MenuData>",
         root + "Error while reading file: 'Data/'\nCan't open file 'Data/'"},
        {"<MenuData><ship/></MenuData>", root + "Unknown reader invoked, internal error!"},
        // The sub-reader's line names the file that holds the element.
        {"<MenuData><ui>\n<resource/></ui></MenuData>",
         root + root + "Missing attribute 'type' in:\nData/Root.xml, line 2"},
        {"<MenuData>", "Error while reading file: 'Data/Root.xml'\n"
                       "XML parsing error 'Error reading Element value.' in:\n"
                       "Data/Root.xml, line 1"},
    };
    WriteTextFile("Data/Ui/Menu.xml", "<Other/>");
    for (const Case& c : cases)
        EXPECT_EQ(c.error, ReadError(c.content)) << c.content;

    DataReader first(&store, nullptr, &lua);
    // A root that cannot be opened gives a single file line, with no outer file before it.
    EXPECT_EQ("Error while reading file: 'Data/None.xml'\nCan't open file 'Data/None.xml'",
              ErrorOf([&] { first.ReadFile("Data/None.xml", "MenuData"); }));
    DataReader second(&store, nullptr, &lua);
    // An empty root file name is refused before any file is opened.
    EXPECT_EQ("Error while reading file: ''\nXML filename was not specified!",
              ErrorOf([&] { second.ReadFile("", "MenuData"); }));
}

TEST_F(DataReaderTest, AnErrorThreeIncludesDeepNamesFourFiles)
{
    // A.xml holds the include as its top-level element, and B's path is resolved against
    // Data/One/.
    WriteTextFile("Data/One/A.xml", "<include file=\"../Two/B.xml\" type=\"Parts\"/>");
    WriteTextFile("Data/Two/B.xml", "<Parts><include file=\"Three/C.xml\"/></Parts>");
    WriteTextFile("Data/Two/Three/C.xml", "<resource type=\"Texture\"\nname=\"x\"/>");
    EXPECT_EQ("Error while reading file: 'Data/Root.xml'\n"
              "Error while reading file: 'Data/One/A.xml'\n"
              "Error while reading file: 'Data/Two/B.xml'\n"
              "Error while reading file: 'Data/Two/Three/C.xml'\n"
              "Missing attribute 'file' in:\nData/Two/Three/C.xml, line 1",
              ReadError("<MenuData><include file=\"One/A.xml\"/></MenuData>"));
}

TEST_F(DataReaderTest, AnIncludeOfAFileBeingReadNamesTheChain)
{
    const std::string root = "Error while reading file: 'Data/Root.xml'\n";
    struct Case
    {
        std::string content;
        std::string error;
    };
    WriteTextFile("Data/Ui/Menu.xml", "<include file=\"../Root.xml\"/>");
    WriteTextFile("Data/Ui/Frames.xml", "<ui><include file=\"Frames.xml\"/></ui>");
    const Case cases[] = {
        {"<include file=\"Root.xml\"/>", root + root +
                                             "Include cycle: 'Data/Root.xml' is already being read "
                                             "(Data/Root.xml -> Data/Root.xml)"},
        {"<include file=\"./Root.xml\"/>",
         root + "Error while reading file: 'Data/./Root.xml'\n"
                "Include cycle: 'Data/./Root.xml' is already being read "
                "(Data/Root.xml -> Data/./Root.xml)"},
        {"<include file=\"Ui/Menu.xml\"/>",
         root + "Error while reading file: 'Data/Ui/Menu.xml'\n" + root +
             "Include cycle: 'Data/Root.xml' is already being read "
             "(Data/Root.xml -> Data/Ui/Menu.xml -> Data/Root.xml)"},
        // Sub-readers know the files being read above them.
        {"<ui><include file=\"Ui/Frames.xml\"/></ui>",
         root + root +
             "Error while reading file: 'Data/Ui/Frames.xml'\n"
             "Error while reading file: 'Data/Ui/Frames.xml'\n"
             "Error while reading file: 'Data/Ui/Frames.xml'\n"
             "Include cycle: 'Data/Ui/Frames.xml' is already being read "
             "(Data/Ui/Frames.xml -> Data/Ui/Frames.xml)"},
    };
    for (const Case& c : cases)
    {
        WriteTextFile("Data/Root.xml", c.content);
        DataReader own(&store, nullptr, &lua);
        // An empty type reads every top-level element, so each include is reached directly.
        EXPECT_EQ(c.error, ErrorOf([&] { own.ReadFile("Data/Root.xml", ""); })) << c.content;
    }

    // The same file read twice one after the other is no cycle.
    WriteTextFile("Data/Part.xml", "<resource type=\"Texture\" file=\"a.png\"/>");
    // The first include of Part.xml finishes before the second begins, so the file is no longer
    // being read.
    WriteTextFile("Data/Root.xml", "<include file=\"Part.xml\"/><include file=\"Part.xml\"/>");
    EXPECT_EQ("no error", ErrorOf([&] { reader.ReadFile("Data/Root.xml", ""); }));
}

// Each file is shallow enough for the parser, but the reader goes on into the
// included one.
TEST_F(DataReaderTest, NestingIsCountedThroughIncludesAndSubReaders)
{
    const auto nested = [](int depth, const std::string& inner)
    {
        std::string text;
        for (int i = 0; i < depth; ++i)
            text += "<ui>";
        text += inner;
        for (int i = 0; i < depth; ++i)
            text += "</ui>";
        return text;
    };
    WriteTextFile("Data/Inner.xml", nested(100, ""));
    // Root's 200 levels plus Inner's 100 make 300, past the limit of 256, though each file alone
    // is under it.
    WriteTextFile("Data/Root.xml", nested(200, "<include file=\"Inner.xml\"/>"));
    const std::string error = ErrorOf([&] { reader.ReadFile("Data/Root.xml", ""); });
    const std::string expected =
        "Elements nested deeper than 256 through includes and templates in:\n"
        "Data/Inner.xml, line 1";
    // Guards the substr below, which would throw if the error were shorter than the expected text.
    ASSERT_GE(error.size(), expected.size());
    // Only the end is compared, since the message follows a chain of file lines.
    EXPECT_EQ(expected, error.substr(error.size() - expected.size()));

    // 200 levels plus 50 make 250, within the limit.
    WriteTextFile("Data/Inner.xml", nested(50, ""));
    // A fresh reader, because the fixture's reader failed above.
    DataReader shallower(&store, nullptr, &lua);
    EXPECT_EQ("no error", ErrorOf([&] { shallower.ReadFile("Data/Root.xml", ""); }));
}

// Eleven files, each including the next twice, would read the last one 1024
// times.
TEST_F(DataReaderTest, ReadsEndAfter1024Files)
{
    for (int level = 0; level < 11; ++level)
    {
        // File n includes file n+1 twice, so file n is read 2^n times.
        const std::string next = "<include file=\"" + std::to_string(level + 1) + ".xml\"/>";
        WriteTextFile("Data/" + std::to_string(level) + ".xml", next + next);
    }
    // Files 0 to 11 would be read 1 + 2 + ... + 2048 = 4095 times in all.
    WriteTextFile("Data/11.xml", "<resource type=\"Texture\" file=\"a.png\"/>");
    const std::string error = ErrorOf([&] { reader.ReadFile("Data/0.xml", ""); });
    // Searched for rather than compared, because the message follows a long chain of file lines;
    // only the first 300 characters are printed on failure.
    EXPECT_NE(std::string::npos, error.find("More than 1024 files read through includes"))
        << error.substr(0, 300);

    // Six levels read 63 files.
    WriteTextFile("Data/5.xml", "<resource type=\"Texture\" file=\"a.png\"/>");
    DataReader fewer(&store, nullptr, &lua);
    EXPECT_EQ("no error", ErrorOf([&] { fewer.ReadFile("Data/0.xml", ""); }));
}
