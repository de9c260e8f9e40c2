#pragma once
#include <string>

#include "settings/FilePaths.h"
#include "settings/QuoteHosts.h"

namespace tarvex {

class CZorvanDoc;

// The settings files as the document holds them: each reads or edits its file through
// settings/ and keeps what it read in the document's state.

// Reads "\Options450.txt" into the document's Options texts and decodes them into its settings.
void LoadOptions(CZorvanDoc& doc);
// Options dialog: load, show, and on OK write the file. Returns true when the file was written.
bool EditOptions(CZorvanDoc& doc);
// A choice command's change of one Options field to entry `choice` of the dialog's list for it
// ("200 Data", "Specified File Path 2"): the file as it stands (or the defaults) with that field
// replaced is written, so that the choice lasts beyond the next analysis run and the dialog
// shows it, and the document's settings follow at once. False, after the write failure's
// message, when the file could not be written; the document then keeps what the file holds.
bool SaveOptionChoice(CZorvanDoc& doc, int field, int choice);

// Loads the active parameter set (`m_paramSet`) and names it.
void LoadParameterSet(CZorvanDoc& doc);
// Makes `set` (1 to 4) active, loads it and shows the parameter dialog; on OK writes the file.
// Returns true when the file was written.
bool EditParameterSet(CZorvanDoc& doc, int set);
// Makes `set` (1 to 4) the Options file's parameter set, so that it stays active from the next
// analysis run on, and says so.
void UseParameterSet(CZorvanDoc& doc, int set);
void LoadExtraParameters(CZorvanDoc& doc);
bool EditExtraParameters(CZorvanDoc& doc);

void LoadBbiWeights(CZorvanDoc& doc);
bool EditBbiWeights(CZorvanDoc& doc);
bool EditTrendForecast(CZorvanDoc& doc);

// Reads "\Web-URL.txt" into the document's URLs and marks them as loaded.
void LoadUrls(CZorvanDoc& doc);
// The URL dialog, filled from the file as it is now; the URLs count as loaded afterwards.
bool EditUrls(CZorvanDoc& doc);

// Reads the prefix and suffix of file-path file `key` (both empty without a record) into the out
// texts and into the document's last-read slot texts; when both fields were present it sets the
// document's path flag to "1" and returns true.
bool LoadFilePath(CZorvanDoc& doc, const std::string& key, std::string& prefix,
                  std::string& suffix);
// The file-path dialog of `key`; on OK writes the file and sets the path flag to "0". True on
// OK.
bool EditFilePath(CZorvanDoc& doc, const std::string& key);
// The indicator selection dialog; on OK the flags go into the document and the file.
bool SelectOptimisedIndicators(CZorvanDoc& doc);
void LoadMultiAioCounts(CZorvanDoc& doc);
bool EditMultiAioCounts(CZorvanDoc& doc);

bool EditProviderSettings(CZorvanDoc& doc);
// The host a document's request of `role` goes to (`m_quoteHostOverride` first).
std::string QuoteHostFor(const CZorvanDoc& doc, QuoteHostRole role);

}  // namespace tarvex
