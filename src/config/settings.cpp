/*
 * Holds the one settings record and maps file positions to its fields, so that the configuration
 * reader and writer can walk the Yes/No and numeric sections with a plain counter. The order of
 * the table and of the switch is therefore part of the file format: moving an entry makes existing
 * files load into the wrong fields. set_default_settings builds the starting state from the field
 * defaults, the extension table, the console and the catalogue model.
 */
#include "config/settings.h"

#include "config/config_file.h"

Settings settings;

namespace {

// Yes/No settings in file order.
constexpr uint16_t Settings::*YES_NO_FIELDS[YES_NO_COUNT] = {
    &Settings::printArchiveFileName, &Settings::autoCategory,
    &Settings::autoComment, &Settings::printCategory,
    &Settings::changePrompt, &Settings::commentsBeforeCategories,
    &Settings::printComment, &Settings::selfCheck,
    &Settings::printDate, &Settings::dummyEntriesIncludeSubdirs,
    &Settings::printDuplicateFlag, &Settings::extractArchiveComments,
    &Settings::ibmFunctionKeys, &Settings::invertPageKeys,
    &Settings::makeIdEntries, &Settings::createBakFiles,
    &Settings::newLineForNotes, &Settings::pauseAtPageBreaks,
    &Settings::askBeforeExtracting, &Settings::askBeforeReplacing,
    &Settings::printSeconds, &Settings::alarmOff,
    &Settings::printSize, &Settings::suppressSnow,
    &Settings::stripHighBit, &Settings::printSubdirectory,
    &Settings::printTime, &Settings::reservedYesNo27,
    &Settings::useFormFeeds, &Settings::useMouse,
    &Settings::rawMode, &Settings::useColor,
    &Settings::printVolume, &Settings::indexHidden,
    &Settings::useBiosKeyboard, &Settings::useBiosScreenSize,
    &Settings::ignoreBackedUp, &Settings::manualCursorMotion,
    &Settings::useDosPrompts, &Settings::landscapeOutput,
    &Settings::diskOutputPostscript, &Settings::usePostscriptPrinter,
    &Settings::extractDescriptionFiles, &Settings::ignoreArchiveExtension,
    &Settings::stableSorts, &Settings::reservedYesNo45,
    &Settings::warnEmptySubdirs, &Settings::timeAsSingleField,
    &Settings::quoteAllStrings, &Settings::useIndexLists,
    &Settings::enableExternalEditor, &Settings::pauseBeforeFirstPage,
};

// Rows of the extension table switched on unless the user says otherwise:
// the archives and graphics; self-extracting, fonts, sound and movies off.
constexpr uint16_t EXTENSION_DEFAULTS[EXTENSION_COUNT] = {
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  // ARC ARK LBR LZH LZS PAK PKA ZIP ZOO A??
    1, 1, 1, 1, 1, 1, 1,           // GIF SDN BMP PCX TIF HYP JPG
    0, 0, 0, 0,                    // EXE: ARJ LZH ZIP PAK
    1, 1,                          // PNG TGA
    0, 0, 0, 0,                    // PFA PFB GSF TTF
    0, 0, 0, 0,                    // AU MOD VOC WAV
    0, 0, 0,                       // FLC FLI MPG
    1, 1,                          // HAP R??
};

}  // namespace

// Answers a reference, so the same lookup serves for reading and storing. The index is not
// checked; callers stay within 0 to YES_NO_COUNT - 1.
uint16_t& yes_no_setting(Settings& s, int index)
{
    return s.*YES_NO_FIELDS[index];
}

// A switch rather than a member-pointer table, because some positions lie inside `limits` or the
// reserved array and not directly in Settings.
uint16_t& numeric_setting(Settings& s, int index)
{
    switch (index) {
    case 0: return s.archiveNameWidth;
    case 1: return s.archiveDelimiter;
    case 2: return s.bottomMargin;
    case 3: return s.firstNoteDelimiter;
    case 4: return s.noteWidth;
    case 5: return s.screenWritingMethod;
    case 6: return s.fileNameStyle;
    case 7: return s.blankLinesAfterHeaders;
    case 8: return s.blankLinesBetweenHeaders;
    case 9: return s.leftMargin;
    case 10: return s.paperLength;
    case 11: return s.limits.maxDisks;
    case 12: return s.limits.maxFiles;
    case 13: return s.limits.maxSubdirs;
    case 14: return s.mouseSensitivity;
    case 15: return s.paperWidth;
    case 16: return s.videoSegment;
    case 17: return s.screenHeight;
    case 18: return s.screenWidth;
    case 19: return s.subdirWidth;
    case 20: return s.topMargin;
    case 21: return s.dateStyle;
    case 22: return s.biosCallAx;
    case 23: return s.biosExitAx;
    case 24: case 25: case 26: case 27: case 28: case 29:
        // Positions 24 to 29 become elements 0 to 5. Their values are carried through a read and a
        // save.
        return s.reservedNumeric[static_cast<std::size_t>(index - 24)];
    case 30: return s.biosCallBx;
    case 31: return s.biosExitBx;
    case 32: return s.printerPortName;
    case 33: return s.maxWrappedLines;
    case 34: return s.wrapIndentation;
    case 35: return s.limits.longestCategory;
    case 36: return s.limits.longestComment;
    case 37: return s.extraLineSpacing;
    case 38: return s.fontSize;
    case 39: return s.thousandsSeparator;
    case 40: return s.exportDateStyle;
    case 41: return s.exportFieldSeparator;
    // This is position 42, the last one; a new setting needs its own case and a higher
    // NUMERIC_COUNT.
    default: return s.applyFileIdDiz;
    }
}

// The cast only lets the lookup above be reused: the field is read and returned by value, so a
// const record is never changed through it.
uint16_t yes_no_setting(const Settings& s, int index)
{
    return yes_no_setting(const_cast<Settings&>(s), index);
}

uint16_t numeric_setting(const Settings& s, int index)
{
    return numeric_setting(const_cast<Settings&>(s), index);
}

uint16_t default_extension_value(int row)
{
    // A row outside the table answers 0, which means switched off.
    if (row < 0 || row >= EXTENSION_COUNT)
        return 0;
    return EXTENSION_DEFAULTS[row];
}

// The order matters: the fresh record comes first, because it would wipe out anything set before
// it. `format` needs no recalculation, since its own defaults (month, day, year; comma and slash
// separators; no quote) are what apply_format_settings gives for the default styles.
void set_default_settings()
{
    // Lists are owned by the record: release them before the fresh copy
    // replaces the fields.
    // The allocated limits describe the tables in memory, not a preference:
    // they survive.
    CatalogueLimits keep = settings.limits;
    settings = Settings{};
    // Settings{} resets the limits along with everything else, so the kept copy must be back in
    // place before set_settings_default_limits works on it.
    settings.limits = keep;
    // The fresh record has every extension value at 0, so the table has to be copied in.
    for (int i = 0; i < EXTENSION_COUNT; ++i)
        settings.extensionValues[static_cast<std::size_t>(i)] = EXTENSION_DEFAULTS[i];
    // Replaces the fixed 25 by 80 screen, the zero video segment and the colour switch of the
    // fresh record.
    settings_detected_defaults(settings);
    set_settings_default_limits(settings.limits);
    // The list is empty after the assignment above, so this becomes its single entry.
    settings.exceptionList.append("COMMAND", "COM");
}

std::string drive_root(char letter)
{
    return std::string(1, letter) + ":\\";
}

std::string drive_wildcard(char letter)
{
    return std::string(1, letter) + ":\\*.*";
}
