// The JUCE 8 lane fetches Debian 13's JUCE packages from the mirror that the machine's own apt
// sources name. tools/debian-mirror.sh is the function the lane calls; these cases feed it sources
// files the way apt lays them out and check which mirror it picks.
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
    // The result of one script run. exitCode stays −1 when the child could not be started. output
    // holds standard output with trailing whitespace trimmed, so one printed line compares equal
    // to the bare URL.
    struct MirrorRun
    {
        int exitCode = -1;
        juce::String output;
    };

    // Runs the script under bash with the given arguments after its path. Only standard output is
    // requested, so anything the script writes to standard error never reaches output.
    MirrorRun findMirror (const juce::StringArray& args)
    {
        juce::StringArray command { "bash", juce::String (MIRAVONE_SOURCE_DIR) + "/tools/debian-mirror.sh" };
        command.addArray (args);

        juce::ChildProcess process;
        MirrorRun run;

        // A start failure returns exitCode −1 and empty output, which fails both branches of the
        // callers' checks instead of passing.
        if (! process.start (command, juce::ChildProcess::wantStdOut))
            return run;

        // All output is read first, then the wait is bounded at ten seconds, and the exit code is
        // read after that wait.
        run.output = process.readAllProcessOutput().trimEnd();
        process.waitForProcessToFinish (10000);
        run.exitCode = (int) process.getExitCode();
        return run;
    }

    // A throwaway apt layout for one case: a temporary root holding the sources.list path and a
    // sources.list.d folder. The whole root is removed in the destructor, so cases never see one
    // another's files.
    struct SourcesFolder
    {
        // Only the folders are created. sources.list exists only if a case writes it, which is how
        // cases without a main list pass a path that does not exist.
        SourcesFolder()
        {
            root.createDirectory();
            parts.createDirectory();
        }

        ~SourcesFolder() { root.deleteRecursively(); }

        // Writes text under the root, creating any parent folders such as mirrors/, with newline
        // line endings and no byte-order mark. It returns the file so that its path can be
        // embedded in another source.
        juce::File write (const juce::String& relativePath, const juce::String& text) const
        {
            const auto file = root.getChildFile (relativePath);
            file.getParentDirectory().createDirectory();
            file.replaceWithText (text, false, false, "\n");
            return file;
        }

        // createTempFile gives an unused path that the constructor turns into a folder. list and
        // parts are built from root, so these members must keep this declaration order.
        juce::File root { juce::File::createTempFile ("miravone-apt-sources") };
        juce::File list { root.getChildFile ("sources.list") };
        juce::File parts { root.getChildFile ("sources.list.d") };
    };

    // One table row: the main list text (nullptr leaves the file absent), the files to place in
    // sources.list.d in the order given, and the URL expected on standard output.
    struct MirrorCase
    {
        const char* name;
        const char* sourcesList;                            // the main list, or nullptr for none
        std::vector<std::pair<const char*, const char*>> parts; // file name in sources.list.d, text
        const char* expected;                               // nullptr: no mirror found
    };

    // Every row asks for release bookworm. By these rows, the winner is the first URI of the first
    // enabled binary deb line or stanza with that suite, the main component and a network scheme,
    // with any trailing slash dropped. For example, the first row's sources give
    // first.example.org/debian/ and the row expects it without the slash.
    const std::vector<MirrorCase>& mirrorCases()
    {
        static const std::vector<MirrorCase> cases {
            { "deb822 with several URIs and suites", nullptr,
              { { "debian.sources",
                  "Types: deb\n"
                  "URIs: http://first.example.org/debian/ http://second.example.org/debian\n"
                  "Suites: bookworm bookworm-updates\n"
                  "Components: main contrib\n"
                  "Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg\n"
                  "\n"
                  "Types: deb\n"
                  "URIs: http://security.example.org/debian-security\n"
                  "Suites: bookworm-security\n"
                  "Components: main\n" } },
              "http://first.example.org/debian" },

            { "one-line form with options", "deb [arch=amd64 signed-by=/k.gpg] http://oneline.example.org/debian bookworm main non-free\n",
              {}, "http://oneline.example.org/debian" },

            { "one-line form with blanks inside the options", "deb [ arch=amd64 trusted=yes ] https://blanks.example.org/debian bookworm contrib main # note\n",
              {}, "https://blanks.example.org/debian" },

            { "commented-out entry before the real one",
              "# deb http://commented.example.org/debian bookworm main\n"
              "#deb http://commented2.example.org/debian bookworm main\n"
              "deb http://live.example.org/debian bookworm main\n",
              {}, "http://live.example.org/debian" },

            { "vendor repository first", nullptr,
              { { "a-vendor.list", "deb [signed-by=/v.gpg] https://vendor.example.com/apt bookworm stable\n" },
                { "b-cloud.list", "deb https://cloud.example.com/apt cloud-sdk-bookworm main\n" },
                { "c-node.sources", "Types: deb\nURIs: https://node.example.com/node_20.x\nSuites: nodistro\nComponents: main\n" },
                { "debian.sources", "Types: deb\nURIs: http://mirror.example.org/debian\nSuites: bookworm\nComponents: main\n" } },
              "http://mirror.example.org/debian" },

            { "the main list is read before the folder",
              "deb http://main-list.example.org/debian bookworm main\n",
              { { "debian.sources", "Types: deb\nURIs: http://folder.example.org/debian\nSuites: bookworm\nComponents: main\n" } },
              "http://main-list.example.org/debian" },

            { "files other than .list and .sources are not read", nullptr,
              { { "a.list.disabled", "deb http://disabled.example.org/debian bookworm main\n" },
                { "b.sources.save", "Types: deb\nURIs: http://saved.example.org/debian\nSuites: bookworm\nComponents: main\n" },
                { "z.list", "deb http://read.example.org/debian bookworm main\n" } },
              "http://read.example.org/debian" },

            { "disabled stanza, source packages and other releases are passed over", nullptr,
              { { "debian.sources",
                  "Types: deb\nURIs: http://off.example.org/debian\nSuites: bookworm\nComponents: main\nEnabled: no\n\n"
                  "Types: deb-src\nURIs: http://src.example.org/debian\nSuites: bookworm\nComponents: main\n\n"
                  "Types: deb\nURIs: http://old.example.org/debian\nSuites: bullseye\nComponents: main\n\n"
                  "# Types: deb\n# URIs: http://comment.example.org/debian\n\n"
                  "types: deb deb-src\n"
                  "uris:\n http://folded.example.org/debian\n"
                  "suites: bookworm\n"
                  "components:\n main\n" } },
              "http://folded.example.org/debian" },

            { "a suite without main is not the distribution", "deb http://contrib.example.org/debian bookworm contrib\n",
              {}, nullptr },

            { "cdrom and local file sources cannot serve the lane",
              "deb cdrom:[Debian GNU/Linux 12]/ bookworm main\n"
              "deb file:/srv/debian bookworm main\n"
              "deb http://net.example.org/debian bookworm main\n",
              {}, "http://net.example.org/debian" },

            { "no sources at all", nullptr, {}, nullptr },
        };
        // A function-local static, built once on first use and shared by every iteration of the
        // test.
        return cases;
    }
}

// Each case gets a fresh folder. The script receives --release bookworm, then the main list path
// and then the folder path, even when no list file was written.
TEST (DebianMirror, PicksTheDebianSourceOfTheSystemsRelease)
{
    for (const auto& c : mirrorCases())
    {
        // Tags every failure in this iteration with the case name, since all cases run inside one
        // test.
        SCOPED_TRACE (c.name);
        SourcesFolder folder;

        if (c.sourcesList != nullptr)
            folder.write ("sources.list", c.sourcesList);

        // The sources.list.d/ prefix makes write create the folder-relative path under the root.
        for (const auto& [name, text] : c.parts)
            folder.write (juce::String ("sources.list.d/") + name, text);

        const auto run = findMirror ({ "--release", "bookworm", folder.list.getFullPathName(),
                                       folder.parts.getFullPathName() });

        // No mirror means exit status 1 and nothing on standard output; the output is streamed
        // into the failure message so that a wrongly printed URL is visible.
        if (c.expected == nullptr)
        {
            EXPECT_EQ (run.exitCode, 1);
            EXPECT_TRUE (run.output.isEmpty()) << run.output;
        }
        else
        {
            // A found mirror means exit status 0 and exactly the expected URL, already trimmed of
            // its newline by findMirror.
            EXPECT_EQ (run.exitCode, 0);
            EXPECT_EQ (run.output, juce::String (c.expected));
        }
    }
}

// A deb822 stanza whose URI is mirror+file: plus a local list path. The expected answer is the
// first non-comment line of that list, with its tab-separated priority field and trailing slash
// stripped.
TEST (DebianMirror, FollowsALocalMirrorList)
{
    SourcesFolder folder;
    const auto mirrors = folder.write ("mirrors/debian.list",
                                       "# the cloud's own mirror\n"
                                       "http://cloud-mirror.example.org/debian/\tpriority:1\n"
                                       "http://fallback.example.org/debian\n");
    folder.write ("sources.list.d/debian.sources",
                  "Types: deb\nURIs: mirror+file:" + mirrors.getFullPathName()
                      + "\nSuites: trixie trixie-updates\nComponents: main\n");

    // Only the folder path is passed here, and the release trixie matches the stanza's first
    // suite.
    const auto run = findMirror ({ "--release", "trixie", folder.parts.getFullPathName() });
    EXPECT_EQ (run.exitCode, 0);
    EXPECT_EQ (run.output, "http://cloud-mirror.example.org/debian");
}

// The same two-line list answers differently for each release asked for; a release that neither
// line names gives exit status 1.
TEST (DebianMirror, TheReleaseDecides)
{
    SourcesFolder folder;
    folder.write ("sources.list",
                  "deb http://old.example.org/debian bullseye main\n"
                  "deb http://new.example.org/debian bookworm main\n");

    EXPECT_EQ (findMirror ({ "--release", "bullseye", folder.list.getFullPathName() }).output, "http://old.example.org/debian");
    EXPECT_EQ (findMirror ({ "--release", "bookworm", folder.list.getFullPathName() }).output, "http://new.example.org/debian");
    // trixie matches neither line, so only the exit status is checked.
    EXPECT_EQ (findMirror ({ "--release", "trixie", folder.list.getFullPathName() }).exitCode, 1);
}
