#pragma once
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "document/CZorvanDoc.h"
#include "support/TestSupport.h"

namespace tarvex::test {

// Loads the newest `count` complete bars of a real history into the document (newest
// first), with the built-in default parameters and equal BBI weights, and analyses it. Returns
// the number of bars loaded.
inline int LoadRealHistory(CZorvanDoc& doc, const std::string& name, int count = 400) {
  std::ifstream in(QuotesDir() + "/" + name);
  std::vector<std::vector<std::string>> rows;
  std::string line;
  std::getline(in, line);
  while (std::getline(in, line)) {
    std::vector<std::string> fields;
    std::stringstream s(line);
    std::string f;
    while (std::getline(s, f, ',')) fields.push_back(f);
    if (fields.size() < 7 || line.find("null") != std::string::npos) continue;
    bool complete = true;
    for (const auto& field : fields) complete = complete && !field.empty();
    if (complete) rows.push_back(fields);
  }
  if (static_cast<int>(rows.size()) > count) rows.erase(rows.begin(), rows.end() - count);
  AnalysisPane& q = doc.quotes;
  q.ClearSeries();
  const int n = static_cast<int>(rows.size());
  for (int i = 0; i < n; ++i) {
    const auto& r = rows[static_cast<std::size_t>(n - 1 - i)];
    q.dates[i] = r[0];
    q.open[i] = std::atof(r[1].c_str());
    q.high[i] = std::atof(r[2].c_str());
    q.low[i] = std::atof(r[3].c_str());
    q.close[i] = std::atof(r[4].c_str());
    q.adjClose[i] = std::atof(r[4].c_str());
    q.volume[i] = std::atof(r[6].c_str());
  }
  q.barCount = n;
  SetDefaultParameters(q);
  for (int k = 1; k <= 15; ++k) q.bbiWeights[k] = 1;
  doc.m_runStamp = 8;
  if (n > 2) AnalyseLoadedSeries(doc);
  return n;
}

}  // namespace tarvex::test
