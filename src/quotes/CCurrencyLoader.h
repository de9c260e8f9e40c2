#pragma once

namespace tarvex {

class CZorvanDoc;

// Quote source 9: one history file per label in the data folder's "Currency" folder.
class CCurrencyLoader {
 public:
  void Load(CZorvanDoc& doc);
};

}  // namespace tarvex
