// tarvex-quoted: a local stand-in for the quote service and the intraday chart-data service.
//
//   tarvex-quoted [--data DIR] [--port N] [--bind ADDRESS] [--end YYYY-MM-DD]
//                 [--provider-key KEY] [--provider-fault SYMBOL=KIND]...
//   tarvex-quoted --generate DIR [--end YYYY-MM-DD]
//
// Serves the daily histories of DIR (one SYMBOL.csv per symbol, oldest first, columns
// Date,Open,High,Low,Close,Adj Close,Volume); without --data it serves a generated sample data
// set ending on --end or today; with --data and --end it serves the histories up to that day.
// Listens on 127.0.0.1:8765 unless told otherwise; --port 0 picks a free port. --generate writes
// the same sample data set the plain start serves (ending on --end or today, so that a folder
// generated and then served answers today's requests) and exits; --end gives files that are the
// same on every run.
//
// Beside the quote service it answers in the formats of today's quote providers, on their
// request paths (ProviderAnswers.h), from the same histories and the splits and dividends of
// SYMBOL.events.csv beside them. Keyed providers accept --provider-key (default "quoted-key");
// --provider-fault makes every request for SYMBOL fail as KIND says (rate-limit-once,
// rate-limited, daily-limit, truncated, server-error).
#include <httplib.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "ProviderAnswers.h"
#include "QuoteService.h"
#include "SampleData.h"

namespace {

struct Options {
  std::string dataFolder;
  std::string generateFolder;
  std::string bind = "127.0.0.1";
  std::string end;
  int port = 8765;
  quoted::ProviderOptions providers;
};

int Usage() {
  std::fprintf(stderr,
               "usage: tarvex-quoted [--data DIR] [--port N] [--bind ADDRESS] [--end YYYY-MM-DD]\n"
               "                     [--provider-key KEY] [--provider-fault SYMBOL=KIND]...\n"
               "       tarvex-quoted --generate DIR [--end YYYY-MM-DD]\n");
  return 2;
}

bool ParsePort(const std::string& text, int& port) {
  if (text.empty() || text.size() > 5) return false;
  port = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    port = port * 10 + (c - '0');
  }
  return port <= 65535;
}

bool ParseArguments(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (i + 1 >= argc) return false;
    const std::string value = argv[++i];
    if (arg == "--data") {
      options.dataFolder = value;
    } else if (arg == "--generate") {
      options.generateFolder = value;
    } else if (arg == "--bind") {
      options.bind = value;
    } else if (arg == "--end") {
      options.end = value;
    } else if (arg == "--port") {
      if (!ParsePort(value, options.port)) return false;
    } else if (arg == "--provider-key") {
      if (value.empty()) return false;
      options.providers.key = value;
    } else if (arg == "--provider-fault") {
      const std::size_t equals = value.find('=');
      quoted::Fault fault = quoted::Fault::kNone;
      if (equals == std::string::npos || !quoted::ParseFault(value.substr(equals + 1), fault))
        return false;
      options.providers.faults[value.substr(0, equals)] = fault;
    } else {
      return false;
    }
  }
  return true;
}

quoted::Date Today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return quoted::Date{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseArguments(argc, argv, options)) return Usage();
  quoted::Date end = Today();
  if (!options.end.empty() && !quoted::ParseIsoDate(options.end, end)) return Usage();

  if (!options.generateFolder.empty()) {
    if (!quoted::WriteDataFolder(options.generateFolder, quoted::GenerateSampleData(end))) {
      std::fprintf(stderr, "tarvex-quoted: cannot write %s\n", options.generateFolder.c_str());
      return 1;
    }
    std::printf("tarvex-quoted: wrote %zu histories into %s\n", quoted::SampleSymbols().size(),
                options.generateFolder.c_str());
    return 0;
  }

  quoted::QuoteData data;
  if (options.dataFolder.empty()) {
    data = quoted::GenerateSampleData(end);
  } else if (!quoted::LoadDataFolder(options.dataFolder, data)) {
    std::fprintf(stderr, "tarvex-quoted: cannot read %s\n", options.dataFolder.c_str());
    return 1;
  } else if (!options.end.empty()) {
    // With --end, a folder of real histories is served as it stood on that day.
    quoted::KeepUntil(data, end);
  }
  quoted::ActionData actions;
  if (!options.dataFolder.empty()) quoted::LoadActions(options.dataFolder, actions);
  const quoted::QuoteService service(std::move(data));
  quoted::ProviderService providers(service.data(), std::move(actions), options.providers);
  httplib::Server server;
  quoted::QuoteService::LimitClients(server);
  service.Register(server);
  providers.Register(server);
  const int port = options.port == 0
                       ? server.bind_to_any_port(options.bind)
                       : (server.bind_to_port(options.bind, options.port) ? options.port : -1);
  if (port <= 0) {
    std::fprintf(stderr, "tarvex-quoted: cannot listen on %s:%d\n", options.bind.c_str(),
                 options.port);
    return 1;
  }
  std::printf("tarvex-quoted: serving %zu symbols on %s:%d\n", service.data().size(),
              options.bind.c_str(), port);
  std::fflush(stdout);
  return server.listen_after_bind() ? 0 : 1;
}
