#pragma once

namespace tarvex {

class CZorvanDoc;

void LoadBbiWeights(CZorvanDoc& doc);
bool EditBbiWeights(CZorvanDoc& doc);
bool EditTrendForecast(CZorvanDoc& doc);

}  // namespace tarvex
