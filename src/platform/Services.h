#pragma once

namespace tarvex {

class Clock;
class DataFolder;
class HttpClient;
class UserInterface;

// How the program reaches the world: the user, the time, the network and the data folder. Each
// front end and each test gives its own; the document and the quote loaders reach them through
// this.
struct Services {
  UserInterface& ui;
  const Clock& clock;
  HttpClient& http;
  const DataFolder& dataFolder;
};

}  // namespace tarvex
