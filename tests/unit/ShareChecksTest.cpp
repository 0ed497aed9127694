#include <gtest/gtest.h>
#include "JucePrinters.h"
#include "Librarian/ShareAddresses.h"
#include "Librarian/ShareCopies.h"
#include "Librarian/ShareJob.h"
#include "TempDataFolder.h"

TEST (ShareCopyName, ReducesPresetNamesToPlainFileNames)
{
    const std::pair<const char*, const char*> cases[] = {
        { "Warm Pad.syx",           "Warm_Pad.syx" },
        { "Pad 1.2.syx",            "Pad_1_2.syx" },
        { "Bass: One!.syx",         "Bass_One.syx" },
        { "Cr\xc3\xa8me Br\xc3\xbbl\xc3\xa9" "e.syx", "Crme_Brle.syx" },
        { "808 Kick.syx",           "Kolt_9_808_Kick.syx" },
        { "#!%.syx",                "Kolt_9_preset.syx" },
        { "\xc3\xa9\xc3\xa8.syx",   "Kolt_9_preset.syx" },
        { "Lead.SYX",               "Lead.SYX" },
    };
    for (auto [file, copy] : cases)
        EXPECT_EQ (ShareCopies::copyNameFor (juce::File ("/library").getChildFile (juce::String::fromUTF8 (file))), copy) << file;

    const auto longName = ShareCopies::copyNameFor (juce::File ("/library/" + juce::String::repeatedString ("a", 200) + ".syx"));
    EXPECT_EQ (longName, juce::String::repeatedString ("a", 128) + ".syx");
}

TEST (ShareAddresses, EmailAddressPlausibility)
{
    const std::pair<const char*, bool> cases[] = {
        { "friend@example.org", true },   { "a@b.cd", true },
        { "", false },                    { "friend.example.org", false }, { "@example.org", false },
        { "friend@example", false },      { "friend@.org", false },        { "friend@example.", false },
        { "friend@e.org.", false },       { "fr iend@example.org", false },
        { "a@example.org,b@example.org", false }, { "Friend <a@example.org>", false },
        { "a@example.org\nBcc: b@example.org", false },
    };
    for (auto [address, plausible] : cases)
        EXPECT_EQ (ShareAddresses::isPlausibleEmailAddress (address), plausible) << address;
}

TEST (ShareAddresses, ServiceAddressIsHttpsOrLoopbackHttp)
{
    const std::pair<const char*, const char*> cases[] = {
        { "https://share.example.com/kolt9",      "https://share.example.com/kolt9/" },
        { "share.example.com",                    "https://share.example.com/" },
        { "  https://share.example.com:8443/  ",  "https://share.example.com:8443/" },
        { "http://127.0.0.1:8080",                "http://127.0.0.1:8080/" },
        { "http://localhost:8080/share/",         "http://localhost:8080/share/" },
        { "http://[::1]:8080",                    "http://[::1]:8080/" },
        { "http://share.example.com/",            nullptr },
        { "http://127.0.0.1.example.com/",        nullptr },
        { "http://10.0.0.1/",                     nullptr },
        { "ftp://share.example.com/",             nullptr },
        { "https://user:secret@share.example.com/", nullptr },
        { "https://share.example.com/?to=x",      nullptr },
        { "https://share.example.com:99999/",     nullptr },
        { "https:///upload",                      nullptr },
        { "",                                     nullptr },
    };
    for (auto [typed, expected] : cases)
    {
        juce::String problem;
        const auto url = ShareAddresses::parseServiceAddress (typed, problem);
        if (expected == nullptr)
        {
            EXPECT_FALSE (url.has_value()) << typed << " gave " << url->toString (true);
            EXPECT_TRUE (problem.isNotEmpty()) << typed;
        }
        else
        {
            ASSERT_TRUE (url.has_value()) << typed << ": " << problem;
            EXPECT_EQ (url->toString (true), expected) << typed;
        }
    }
}

class ShareCopiesTest : public TempDataFolderTest
{
protected:
    juce::File preset (const juce::String& name, char fill = 1)
    {
        auto file = data.home().getChildFile ("library").getChildFile (name);
        file.getParentDirectory().createDirectory();
        juce::MemoryBlock bytes (756, true);
        bytes.fillWith ((juce::uint8) fill);
        file.replaceWithData (bytes.getData(), bytes.getSize());
        return file;
    }
};

TEST_F (ShareCopiesTest, NamesThatReduceAlikeStayApartAndAllGoTogether)
{
    juce::File folder;
    {
        ShareCopies copies;
        folder = copies.getFolder();
        juce::String failed;
        ASSERT_TRUE (copies.copy ({ preset ("Pad 1.syx", 1), preset ("Pad.1.syx", 2), preset ("pad_1.syx", 3), preset ("#.syx", 4) }, failed));

        juce::StringArray names;
        for (auto& path : copies.paths())
            names.add (juce::File (path).getFileName());
        EXPECT_EQ (names, juce::StringArray ({ "Pad_1.syx", "Pad_1_2.syx", "pad_1_3.syx", "Kolt_9_preset.syx" }));

        for (int i = 0; i < copies.paths().size(); ++i)
        {
            juce::MemoryBlock bytes;
            juce::File (copies.paths()[i]).loadFileAsData (bytes);
            EXPECT_EQ (bytes.getSize(), 756u);
            EXPECT_EQ (bytes[0], (char) (i + 1)) << "each copy holds its own preset";
        }
        EXPECT_TRUE (folder.isDirectory());
        EXPECT_TRUE (folder.isAChildOf (juce::File::getSpecialLocation (juce::File::tempDirectory)));

        EXPECT_FALSE (copies.copy ({ data.home().getChildFile ("gone.syx") }, failed));
        EXPECT_EQ (failed, "gone.syx");
    }
    EXPECT_FALSE (folder.exists()) << "the copies go with their folder";
}

TEST (ShareJob, EmailRequestNamesEachCopyThenTheTextsThenTheAddresses)
{
    const auto base = *[] { juce::String p; return ShareAddresses::parseServiceAddress ("https://share.example.com/k9", p); }();

    ShareJob full (base, { "/tmp/x/Warm_Pad.syx", "/tmp/x/Deep_Bass.syx" },
                   { "New & fresh", juce::String::fromUTF8 ("Hi,\n\u00e7a va?"), "me@example.net", "you@example.org" });
    EXPECT_EQ (full.emailRequest().toString (true),
               "https://share.example.com/k9/sendEmail.php?files%5B%5D=Warm_Pad.syx&files%5B%5D=Deep_Bass.syx"
               "&Subject=New%20%26%20fresh&emailBody=Hi%2C%0A%C3%A7a%20va%3F&userEmail=me%40example.net&destEmail=you%40example.org");
    EXPECT_EQ (full.uploadRequest (juce::File ("/tmp/x/Warm_Pad.syx")).toString (false), "https://share.example.com/k9/upload.php");

    ShareJob bare (base, {}, { {}, {}, "me@example.net", "you@example.org" });
    EXPECT_EQ (bare.emailRequest().toString (true),
               "https://share.example.com/k9/sendEmail.php?userEmail=me%40example.net&destEmail=you%40example.org");
    EXPECT_TRUE (bare.emailRequestFits());

    ShareJob tooLong (base, {}, { {}, juce::String::repeatedString (juce::String::fromUTF8 ("\u00e9"), 3000), "me@example.net", "you@example.org" });
    EXPECT_FALSE (tooLong.emailRequestFits());
}
