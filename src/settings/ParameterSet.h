#pragma once

namespace tarvex {

class CZorvanDoc;

// The active ParameterSet ("\param4321.txt" to "\param4324.txt").
void LoadParameterSet(CZorvanDoc& doc);
bool EditParameterSet(CZorvanDoc& doc, int set);
void UseParameterSet(CZorvanDoc& doc, int set);

// The ExtraParameters of the chart-type indicators ("\param450.txt").
void LoadExtraParameters(CZorvanDoc& doc);
bool EditExtraParameters(CZorvanDoc& doc);

}  // namespace tarvex
