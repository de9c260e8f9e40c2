#pragma once
#include <QFont>

class QPrinter;
class QTextDocument;

namespace tarvex {

// The font of printed text. The CJK family the window uses shapes Latin digits into glyphs its
// character map does not name, so a PDF printed with it loses every digit when its text is
// searched or copied; printing puts a Latin family first and keeps the window's family for the
// Chinese characters.
QFont PrintFont(const QFont& screenFont);

// Prints a page of the browser view (a report) onto a printer that is set up already: a page
// wider than the paper is printed landscape when that is wide enough, otherwise scaled to the
// paper's width, over as many sheets as its height needs. Returns the number of sheets, 0 when
// the printer cannot be painted on.
int PrintFitted(const QTextDocument& page, QPrinter& printer);

}  // namespace tarvex
