#pragma once

// Every user-adjustable setting of the four programs, in the order the
// configuration file stores them. One instance, `settings`, lives for the
// whole run; menus point their items straight at its fields.
//
// Yes/No and numeric values are 16-bit words because the menu engine edits
// them in place as such (toggles are 0 No, 1 Yes, 2 the third state).

#include <array>
#include <cstdint>
#include <string>

#include "catalogue/catalogue.h"   // CatalogueLimits
#include "selection/filespec.h"    // FileSpecList

inline constexpr int YES_NO_COUNT = 52;
inline constexpr int EXTENSION_COUNT = 36;
inline constexpr int NUMERIC_COUNT = 43;
inline constexpr int COLOUR_WORD_COUNT = 15;
inline constexpr int MACRO_COUNT = 26;
inline constexpr int MACRO_LENGTH = 22;

// Longest texts of the texts group.
inline constexpr int AUTO_CATEGORY_LENGTH = 25;
inline constexpr int START_DIRECTORY_LENGTH = 66;
inline constexpr int SELECTION_LIST_LENGTH = 32;
inline constexpr int SORT_KEYS_LENGTH = 32;
inline constexpr int EDITOR_COMMAND_LENGTH = 40;
inline constexpr int EDITOR_TEMP_FILE_LENGTH = 40;

// Values derived from the format settings by apply_format_settings; the
// listing formatter and the export writer read these, never the raw styles.
struct FormatValues {
    // Listing: which date part goes first, second, third (0 month, 1 day,
    // 2 year) for the slash styles.
    std::array<int, 3> dateOrder{0, 1, 2};
    // Export.
    char exportSeparator = ',';
    char exportDateSeparator = '/';
    std::array<int, 3> exportDateOrder{0, 1, 2};
    char exportTimeSeparator = ',';
    std::string exportQuote;  // a double quote, or empty
};
enum : int { DATE_PART_MONTH = 0, DATE_PART_DAY = 1, DATE_PART_YEAR = 2 };

struct Settings {
    // ---- drive letters --------------------------------------------------
    char firstIndexingDrive = 'A';   // "First indexing drive"
    char secondIndexingDrive = 'A';  // "Second indexing drive"
    char labelingDrive = 'A';        // "LaBeling drive"

    // ---- keyboard macros: Alt+A .. Alt+Z, each at most 22 characters -----
    std::array<std::string, MACRO_COUNT> macros;

    // ---- Yes/No settings, file order (keep it: the file is positional) ---
    uint16_t printArchiveFileName = 1;       // 0 "Archive file name" (print)
    uint16_t autoCategory = 0;               // 1 "Auto caTegory for all files"
    uint16_t autoComment = 0;                // 2 "Auto coMment after disk indexed"
    uint16_t printCategory = 1;              // 3 "CateGory" (print)
    uint16_t changePrompt = 1;               // 4 "Change Prompt in DOS shell"
    uint16_t commentsBeforeCategories = 0;   // 5 "Print comments bEfore categories"
    uint16_t printComment = 1;               // 6 "Comment" (print)
    uint16_t selfCheck = 0;                  // 7 start-up self-check of the executable
    uint16_t printDate = 1;                  // 8 "Date" (print)
    uint16_t dummyEntriesIncludeSubdirs = 0; // 9 "DummY entries include subdir tree"
    uint16_t printDuplicateFlag = 0;         // 10 "DuPlicate flag" (print)
    uint16_t extractArchiveComments = 0;     // 11 "Extract Comments from archive files"
    uint16_t ibmFunctionKeys = 1;            // 12 "Function key layout matching IBM"
    uint16_t invertPageKeys = 0;             // 13 "Inverted meaning for PgUp/PgDn"
    uint16_t makeIdEntries = 1;              // 14 "Make .ID entries (allows disk/subdir comments)"
    uint16_t createBakFiles = 1;             // 15 "Create .BAK files"
    uint16_t newLineForNotes = 0;            // 16 "Always start New line for comment/category info"
    uint16_t pauseAtPageBreaks = 0;          // 17 "Pause at page breaks"
    uint16_t askBeforeExtracting = 0;        // 18 "AsK before extracting info from any files"
    uint16_t askBeforeReplacing = 0;         // 19 "Ask Before replacing"
    uint16_t printSeconds = 1;               // 20 "SEconds" (print)
    uint16_t alarmOff = 0;                   // 21 "Enable Alarm sound", stored inverted: 1 = off
    uint16_t printSize = 1;                  // 22 "Size" (print)
    uint16_t suppressSnow = 0;               // 23 "Suppress snoW on CGA"
    uint16_t stripHighBit = 0;               // 24 "Strip High-bit when viewing files"
    uint16_t printSubdirectory = 1;          // 25 "SuBdirectory" (print)
    uint16_t printTime = 1;                  // 26 "Time" (print)
    uint16_t reservedYesNo27 = 0;            // 27 reserved: kept, no effect
    uint16_t useFormFeeds = 1;               // 28 "Use Form feeds"
    uint16_t useMouse = 0;                   // 29 "Use Mouse"
    uint16_t rawMode = 0;                    // 30 "Raw Mode screen output"
    uint16_t useColor = 0;                   // 31 "Use color" (default: as detected)
    uint16_t printVolume = 1;                // 32 "Volume" (print)
    uint16_t indexHidden = 0;                // 33 "Index Hidden files"
    uint16_t useBiosKeyboard = 0;            // 34 "Use BIOS to read Keyboard"
    uint16_t useBiosScreenSize = 0;          // 35 "Use BIOS call to set screen size"
    uint16_t ignoreBackedUp = 0;             // 36 "Ignore bacKed up files"
    uint16_t manualCursorMotion = 0;         // 37 "MaNual cursor motion in menus"
    uint16_t useDosPrompts = 0;              // 38 "Use DOS calls for prompts (for screen readers)"
    uint16_t landscapeOutput = 0;            // 39 "Landscape output"
    uint16_t diskOutputPostscript = 0;       // 40 "Disk output also postscript"
    uint16_t usePostscriptPrinter = 0;       // 41 "Use Postscript printer"
    uint16_t extractDescriptionFiles = 0;    // 42 "Extract comments from 4DOS/NDOS description files"
    uint16_t ignoreArchiveExtension = 0;     // 43 "Ignore archive extension when copying comments"
    uint16_t stableSorts = 0;                // 44 "STable sorts (preserve order if keys equal)"
    uint16_t reservedYesNo45 = 0;            // 45 reserved: kept, no effect
    uint16_t warnEmptySubdirs = 0;           // 46 "Warn when empty subdirs encountered"
    uint16_t timeAsSingleField = 0;          // 47 "Time as single field"
    uint16_t quoteAllStrings = 0;            // 48 "Quote all character strings"
    uint16_t useIndexLists = 0;              // 49 "Use index-time inclusion/exclusion Lists"
    uint16_t enableExternalEditor = 0;       // 50 "Enable external comment editor"
    uint16_t pauseBeforeFirstPage = 0;       // 51 "PAuse before printing first page"

    // ---- extension table values, in the extension table's row order -------
    // (ARC ARK LBR LZH LZS PAK PKA ZIP ZOO A?? GIF SDN BMP PCX TIF HYP JPG,
    //  EXE: ARJ LZH ZIP PAK, PNG TGA PFA PFB GSF TTF AU MOD VOC WAV FLC FLI
    //  MPG HAP R??)
    std::array<uint16_t, EXTENSION_COUNT> extensionValues{};

    // ---- numeric settings, file order -----------------------------------
    // Indices 11, 12, 13, 35 and 36 live in `limits` (see numeric_setting).
    uint16_t archiveNameWidth = 0;           // 0 "Field width for Archive name"
    uint16_t archiveDelimiter = 0;           // 1 "Archive file delImiter"
    uint16_t bottomMargin = 8;               // 2 "Bottom margin"
    uint16_t firstNoteDelimiter = 0;         // 3 "DeliMiter around first of comment/category"
    uint16_t noteWidth = 0;                  // 4 "Field width for Comment or category"
    uint16_t screenWritingMethod = 5;        // 5 "Screen writing method (changes only on menu exit)"
    uint16_t fileNameStyle = 0;              // 6 "File name style"
    uint16_t blankLinesAfterHeaders = 0;     // 7 "Number of blank lines after Headers"
    uint16_t blankLinesBetweenHeaders = 0;   // 8 "Number of Blank lines between headers"
    uint16_t leftMargin = 0;                 // 9 "Left Margin"
    uint16_t paperLength = 66;               // 10 "Paper Length"
    //                                          11 "Maximum number of Disks"
    //                                          12 "Maximum number of Files"
    //                                          13 "Maximum number of Subdirectories"
    uint16_t mouseSensitivity = 50;          // 14 "Mouse Sensitivity"
    uint16_t paperWidth = 80;                // 15 "Paper Width excluding right margin"
    uint16_t videoSegment = 0;               // 16 video memory segment in use
    uint16_t screenHeight = 25;              // 17 "Screen Height" (rows in use)
    uint16_t screenWidth = 80;               // 18 "Screen wIdth" (columns in use)
    uint16_t subdirWidth = 0;                // 19 "Field width for Subdirectories"
    uint16_t topMargin = 3;                  // 20 "Top margin"
    uint16_t dateStyle = 0;                  // 21 "Date style"
    uint16_t biosCallAx = 0;                 // 22 "AX value for BIOS call"
    uint16_t biosExitAx = 0;                 // 23 "AX value for BIOS call on exit or push-to-DOS"
    std::array<uint16_t, 6> reservedNumeric{};  // 24-29 reserved: kept, no effect
    uint16_t biosCallBx = 0;                 // 30 "BX value for BIOS call"
    uint16_t biosExitBx = 0;                 // 31 "BX Value for BIOS call on exit or push-to-DOS"
    uint16_t printerPortName = 0;            // 32 "Printer port Name"
    uint16_t maxWrappedLines = 2;            // 33 "MaX wrapped print lines per file"
    uint16_t wrapIndentation = 0;            // 34 "Indentation for Wrapped lines"
    //                                          35 "Longest allowed category"
    //                                          36 "Longest allowed Comment"
    uint16_t extraLineSpacing = 2;           // 37 "Extra line spacing (points)"
    uint16_t fontSize = 10;                  // 38 "Font Size (points)"
    uint16_t thousandsSeparator = 0;         // 39 "Thousands separator"
    uint16_t exportDateStyle = 0;            // 40 export "Date style"
    uint16_t exportFieldSeparator = 0;       // 41 export "Field separator"
    uint16_t applyFileIdDiz = 0;             // 42 "Apply FILE_ID.DIZ contents as comment to"

    // ---- colours: five slots of style, foreground, background -------------
    std::array<uint16_t, COLOUR_WORD_COUNT> colours{0, 7, 0, 1, 7, 0, 0, 0, 7, 0, 0, 5, 0, 0, 0};

    // ---- lists and texts ----------------------------------------------------
    FileSpecList exceptionList{};            // "Configured Exception list"
    std::string autoCategoryString;          // "Auto cateGory string" (25)
    std::string indexingStartsFrom;          // "Indexing sTarts from" (66)
    std::string selectionList;               // "Selection list" (32)
    std::string sortKeys;                    // "Sort Keys" (32)
    std::string commentEditorCommand;        // "Comment editor Command" (40)
    std::string commentEditorTempFile;       // "Comment editor temporary File" (40)
    FileSpecList inclusionList{};            // "Index-time iNclusion list"
    FileSpecList exclusionList{};            // "Index-time eXclusion list"

    // ---- size limits: requested and allocated capacities ------------------
    CatalogueLimits limits{};

    // ---- not stored in the configuration file ------------------------------
    uint16_t alwaysUseFileIdDiz = 0;         // "Always Use FILE_ID.DIZ contents if available"
    FormatValues format;                     // derived by apply_format_settings
};

extern Settings settings;

// Gives every stored setting its default (limits from set_default_limits,
// the exception list back to its single COMMAND.COM entry, macros empty).
// "Use color", the video segment and the screen size take what the console
// detected.
void set_default_settings();

// Positional access in file order, for the configuration file and tests.
uint16_t& yes_no_setting(Settings& s, int index);        // 0..51
uint16_t& numeric_setting(Settings& s, int index);       // 0..42
uint16_t yes_no_setting(const Settings& s, int index);
uint16_t numeric_setting(const Settings& s, int index);

// Default value of extension table row `row`.
uint16_t default_extension_value(int row);

// The drive root (A:\) and wildcard form (A:\*.*) a drive letter heads.
std::string drive_root(char letter);
std::string drive_wildcard(char letter);
