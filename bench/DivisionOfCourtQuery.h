#pragma once

// The floor for a decode that finds its division: one statement that answers
// the same question (which division of the court with this code has this
// number, and what the decoder shows of it) through the program's indexes,
// with both values bound. Its plan walks the court's compositions in the same
// order as the decoder's join, so LIMIT 1 returns the same row.
inline constexpr char DivisionOfCourtQuery[] =
    "SELECT judgement.JudgementName, separation.Phone, structures.StructureNum, structures.StructureType, "
    "structures.StructureFAXNum, separation.vnphone, separation.floor, separation.zal FROM judgement "
    "JOIN structures ON structures.ref_Judgement = judgement.GUID "
    "JOIN separation ON separation.ref_structures = structures.GUID "
    "WHERE judgement.JudgementCode = ? AND separation.SeparationName = ? LIMIT 1";
