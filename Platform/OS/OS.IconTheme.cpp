/*
 * Finds a PNG icon by walking theme folders on disk, from theme to base folder to size folder to
 * context folder. The user's theme name comes from the GTK settings and goes ahead of two fixed
 * fallbacks. Within one theme the sizes from all base folders compete, and the first theme with
 * any match ends the search. Nothing is cached, so each call reads the settings and folders again.
 */
#include "OS.IconTheme.h"

#include "OS.XDG.h"

#include "RTL.Strings.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The folders that hold icon themes, in search order.
std::vector<fs::path> IconFolders()
{
    std::vector<fs::path> Result{fs::path(UTF8Encode(XDGDataHome())) / "icons"};
    const char* Dirs = std::getenv("XDG_DATA_DIRS");
    std::string List = Dirs && *Dirs ? Dirs : "/usr/local/share:/usr/share";
    for (size_t Start = 0; Start <= List.size();) {
        // find gives npos for the last entry, and min turns that into the end of the list. Empty
        // and relative entries are skipped.
        const size_t End = std::min(List.find(':', Start), List.size());
        if (End > Start && List[Start] == '/')
            Result.push_back(fs::path(List.substr(Start, End - Start)) / "icons");
        Start = End + 1;
    }
    return Result;
}

// "gtk-icon-theme-name" of the user's gtk-3.0 settings; empty without one.
std::string UserTheme()
{
    std::ifstream File(fs::path(UTF8Encode(XDGConfigHome())) / "gtk-3.0" / "settings.ini");
    std::string Line;
    // A settings file that cannot be opened fails the first read, so the result is empty.
    while (std::getline(File, Line)) {
        const size_t Equals = Line.find('=');
        if (Equals == std::string::npos) continue;
        const auto Trim = [](std::string S) {
            S.erase(0, S.find_first_not_of(" \t"));
            // For blank text find_last_not_of gives npos, and adding 1 wraps to 0, which erases
            // everything.
            S.erase(S.find_last_not_of(" \t\r") + 1);
            return S;
        };
        if (Trim(Line.substr(0, Equals)) == "gtk-icon-theme-name") return Trim(Line.substr(Equals + 1));
    }
    return {};
}

// N of a folder named "NxN", 0 for any other name.
int FolderSize(const std::string& AName)
{
    const size_t X = AName.find('x');
    // Both halves must be the same text: "48x48" passes, while "48x48@2" compares "48" with "48@2"
    // and gives 0.
    if (X == 0 || X == std::string::npos || AName.substr(0, X) != AName.substr(X + 1)) return 0;
    if (AName.substr(0, X).find_first_not_of("0123456789") != std::string::npos) return 0;
    return std::atoi(AName.c_str());
}

} // namespace

UnicodeString IconThemeFindFile(UnicodeStringView AName, Integer ASize)
{
    const std::string FileName = UTF8Encode(UnicodeString(AName)) + ".png";
    // A "/" would let the name lead out of the context folder; the theme name below is held to the
    // same rule.
    if (FileName.find('/') != std::string::npos) return {};
    std::vector<std::string> Themes{"Adwaita", "hicolor"};
    if (const std::string User = UserTheme(); !User.empty() && User.find('/') == std::string::npos)
        Themes.insert(Themes.begin(), User);
    const std::vector<fs::path> Folders = IconFolders();
    for (const std::string& Theme : Themes) {
        fs::path Best;
        int BestSize = 0;
        // A size of at least ASize beats any below it; among them the nearest wins.
        const auto Better = [ASize](int ASizeFound, int ABest) {
            if (ABest == 0) return true;
            // With ASize 32, a found 48 replaces 24 and is kept against 64; when only smaller ones
            // exist, 24 replaces 16.
            if ((ASizeFound >= ASize) != (ABest >= ASize)) return ASizeFound >= ASize;
            return ASizeFound >= ASize ? ASizeFound < ABest : ASizeFound > ABest;
        };
        for (const fs::path& Folder : Folders) {
            std::error_code Error;
            // With an error code, a theme folder missing here gives an empty range instead of an
            // exception.
            for (const fs::directory_entry& SizeDir : fs::directory_iterator(Folder / Theme, Error)) {
                const int Size = FolderSize(SizeDir.path().filename().string());
                // An equal size is not better, so the base folder searched earlier keeps its icon.
                if (Size == 0 || !Better(Size, BestSize)) continue;
                std::error_code Inner;
                for (const fs::directory_entry& Context : fs::directory_iterator(SizeDir.path(), Inner)) {
                    const fs::path Candidate = Context.path() / FileName;
                    if (fs::is_regular_file(Candidate, Inner)) {
                        // The size is recorded only once the file is found, so a size folder
                        // without this icon cannot displace a worse match.
                        Best = Candidate;
                        BestSize = Size;
                        break;
                    }
                }
            }
        }
        if (BestSize > 0) return UTF8ToString(Best.string());
    }
    return {};
}
