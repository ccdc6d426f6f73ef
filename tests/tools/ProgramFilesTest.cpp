// The file tools read what the programs write, and the programs read what the tools build.
#include "device/tools/FileImage.h"
#include "device/tools/TextForms.h"
#include "shared/LayoutFile.h"
#include "shared/ServiceSettingsFile.h"
#include "shared/SettingsFile.h"

#include "tests/shared/DeviceFiles.h"
#include "tests/shared/RecordingSender.h"

#include <gtest/gtest.h>

namespace tapvane::tools {
namespace {

class ProgramFiles : public test::DeviceFiles {};

TEST_F(ProgramFiles, LayoutWrittenByTheProgramDumpsAndBuildsToTheSameBytes) {
    KeyLayout model;
    model.shiftKey = 0x11;
    // Two defined keys, one in each set, leave different fields empty, so the comparison also
    // covers how the program stores unset codes and texts.
    model.keyType[0][0x45] = 2;
    model.shiftCode[0][0x45] = {2, u'E'};
    model.string[0][0x45] = u"eE\u00E9";
    model.keyType[1][0x30] = 1;
    model.comment[1][0x30] = u"zero \"0\"";
    // A flag without a fake code has to survive the trip by itself.
    model.fakeFlag[0x30] = 1;
    {
        OutFileStream file(u"\\a.lay");
        StreamWriter stream(&file);
        writeLayout(model, stream);
        // The stream is closed, with the cut, before get() looks at the file; the bytes read back
        // are then exactly those of this layout.
        stream.close(true);
    }
    const test::Bytes written = get(u"\\a.lay");
    const std::string text = layoutText(parseLayoutImage(written));
    // The dump writes unset fields out as option=none and comment="" rather than leaving them
    // away, and shows é as itself in UTF-8.
    EXPECT_NE(text.find("key normal 0x45 type=char shift=char:'E' option=none comment=\"\" string=\"eEé\""),
              std::string::npos)
        << text;
    const auto built = layoutImageBytes(parseLayoutText(text));
    EXPECT_EQ(built, written);

    ASSERT_TRUE(put(u"\\b.lay", built));
    KeyLayout back;
    InFileStream file(u"\\b.lay");
    StreamReader stream(&file);
    readLayout(back, stream);
    // Equal bytes alone would not show that the program accepts the file, so it is also read back
    // into a second model.
    EXPECT_EQ(back, model);
}

TEST_F(ProgramFiles, SettingsBuiltFromTextLoadInBothPrograms) {
    // Backslashes are escaped twice, for C++ and for the text form: four in this source are two in
    // the text and one in the stored path.
    const auto bytes = settingsImageBytes(parseSettingsText("enabled 0\nholdTimeout 300\nexceptions\n"
                                                            "app \"Notes\" \"\\\\Windows\\\\notes.exe\"\n"));
    ASSERT_TRUE(put(u"\\TapvaneLite.dat", bytes));
    Settings settings;
    settings.path = u"\\TapvaneLite.dat";
    test::RecordingSender service;
    ASSERT_EQ(loadSettings(settings, service), SettingsLoad::Loaded);
    EXPECT_EQ(settings.record.enabled, 0);
    EXPECT_EQ(settings.record.holdTimeout, 300);
    // The list holds a name and a path for one application, so it counts 2, and index 1 is the
    // path.
    ASSERT_EQ(settings.exceptions.count, 2);
    EXPECT_EQ(settings.exceptions.view(1), u"\\Windows\\notes.exe");

    SettingsRecord record;
    ServiceExceptionList list;
    loadSettingsFile(record, list, settings.path);
    EXPECT_EQ(record, settings.record);
    // The service's loader keeps only the paths, so the same two texts give one item here.
    EXPECT_EQ(list.paths, std::vector<std::u16string>{u"\\Windows\\notes.exe"});

    ASSERT_TRUE(saveSettings(settings, true, service));
    // Saving without a change must reproduce the file, including the fields the text left to their
    // defaults.
    EXPECT_EQ(get(settings.path), bytes) << "the program writes back what the tool built";
}

} // namespace
} // namespace tapvane::tools
