#include "signals/ResultsExport.h"

#include "core/AnalysisPane.h"
#include "indicators/IndicatorSet.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "platform/TextEncoding.h"
#include "settings/SettingsFile.h"
#include "signals/SignalInputs.h"
#include "signals/SignalTable.h"

namespace tarvex {

namespace {

constexpr int kDataRows = 390;

constexpr const char* kHeader =
    "Item1,Item2,No.,Date,Open,High,Low,Close,BBI,BBI_MA.a,BBI_MA.b,MA.a,MA.b,MA.c,MA.d,MA.e,"
    "MA.f,MA.g,Volume,Vol_MA.a,Vol_MA.b,Vol_MA.c,Vol_MA.d,ITA,BB.up,BB.low,MA_Env.up,"
    "MA_Env.low,MACD,MACD_EMA,Diverg,Fast_K,Slow_D,RSI,RSI_MA,CCI,CCI_MA,DMI+,DMI-,ADX,TXI,"
    "TXI_MA,ROC,ROC_MA,EFI,EFI_MA,EFI_MA_MA,WMS,PPO,PPO_MA,MFI,MFI_MA,OBV,OBV_MA,PVT,PVT_MA";

// A number as a standard text stream writes it by default.
void AppendNumber(std::string& out, double value) {
  out += ',';
  out += Format("%g", value);
}

void AppendRow(std::string& out, const SignalInputs& run, const SignalTable& table, int i) {
  const auto& q = run.quotes;
  const auto& a = run.indicators.averages;
  const auto& o = run.indicators.oscillators;
  const auto& f = run.indicators.flow;
  const auto& c = run.indicators.composites;
  out += table.names[i];
  out += ',';
  out += table.values[i];
  out += ',';
  out += std::to_string(i + 1);
  out += ',';
  out += q.dates[i];
  for (double v :
       {q.open[i], q.high[i], q.low[i], q.adjClose[i], c.bbiVote[i], c.bbiShort[i], c.bbiLong[i]})
    AppendNumber(out, v);
  for (const auto& line : a.ma) AppendNumber(out, line[i]);
  AppendNumber(out, q.volume[i]);
  for (const auto& line : a.volMa) AppendNumber(out, line[i]);
  for (double v : {c.ita[i], a.bollUpper[i], a.bollLower[i], a.envUpper[i], a.envLower[i], o.dif[i],
                   o.dea[i], o.macdHist[i], o.stochK[i], o.stochD[i], o.rsi[i], o.rsiMa[i],
                   f.cci[i], f.cciMa[i], f.diPlus[i], f.diMinus[i], f.adx[i], o.txi[i]})
    AppendNumber(out, v);
  out += ',';  // TXI_MA stays empty
  for (double v :
       {o.roc[i], o.rocMa[i], f.efiForce[i], f.efiMa[i], f.efiSignal[i], o.wms[i], c.ppo[i],
        c.ppoSignal[i], f.mfi[i], f.mfiMa[i], c.obv[i], c.obvMa[i], c.pvt[i], c.pvtMa[i]})
    AppendNumber(out, v);
  out += '\n';
}

}  // namespace

std::string FormatResults(const SignalInputs& run) {
  SignalTable table;
  table.Build(run);
  std::string out = kHeader;
  out += '\n';
  for (int i = 0; i < kDataRows; ++i) AppendRow(out, run, table, i);
  return out;
}

std::string WriteResults(const DataFolder& folder, const SignalInputs& run) {
  const std::string bytes = Utf8ToGbk(FormatResults(run));
  const std::string path = ResolveDataPath(folder, "\\results.txt");
  if (!WriteReportFile(path, bytes)) return {};
  return bytes;
}

}  // namespace tarvex
