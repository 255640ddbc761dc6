// The dispatch table: every record kind the pass reads, in the order the kinds are tried.
#include "engine/derived_vectors.h"
#include "engine/height_records.h"
#include "engine/record_kind.h"
#include "engine/station_records.h"
#include "engine/statistics.h"
#include "engine/vector_records.h"
#include "geodesy/units.h"

namespace tamsel {

std::span<const RecordKind> RecordKinds() {
  // The rover records and the statistics lines are read ahead: their numbers and the rover's
  // trigonometry are the bulk of the reading.
  static constexpr RecordKind kKinds[] = {
      Kind<ReadRoverRecord, HandleRoverPoint, kReadAhead>("GPS,"),
      Kind<ReadVectorHeader, HandleVectorHeader>("G0,"),
      Kind<ReadVector, HandleVector>("G1,"),
      Kind<ReadVariances, HandleVariances>("G2,"),
      Kind<ReadCovariances, HandleCovariances>("G3,"),
      Kind<ReadBaseRecord, HandleBasePoint>("BP,"),
      Kind<ReadRodHeight, HandleRodHeight>("LS,"),
      Kind<ParseLabelledLength, HandleEnteredRoverHeight>("--Entered Rover HR"),
      Kind<ReadHeightUnit, HandleUnits>("MO,"),
      Kind<ReadAntennaOffset, HandleAntennaType>("--Antenna Type:"),
      Kind<ParseMinMax, HandleNorMinMax, kReadAhead | kSummaryOnly>("--Nor Min:"),
      Kind<ParseMinMax, HandleEasMinMax, kReadAhead | kSummaryOnly>("--Eas Min:"),
      Kind<ParseMinMax, HandleElvMinMax, kReadAhead | kSummaryOnly>("--Elv Min:"),
      Kind<ParseAvgSD, HandleNorAvg, kReadAhead | kSummaryOnly>("--Nor Avg:"),
      Kind<ParseAvgSD, HandleEasAvg, kReadAhead | kSummaryOnly>("--Eas Avg:"),
      Kind<ParseAvgSD, HandleElvAvg, kReadAhead | kSummaryOnly>("--Elv Avg:"),
      Kind<ParseAvgSDMinMax, HandleNrms, kReadAhead | kSummaryOnly>("--NRMS Avg:"),
      Kind<ParseAvgSDMinMax, HandleErms, kReadAhead | kSummaryOnly>("--ERMS Avg:"),
      Kind<ParseAvgSDMinMax, HandleVsig, kReadAhead | kSummaryOnly>("--VSIG Avg:"),
      Kind<ParseAvgMinMax, HandlePdop, kReadAhead | kSummaryOnly>("--PDOP Avg:"),
      Kind<ParseAvgMinMax, HandleSatellites, kReadAhead | kSummaryOnly>("--Number of Satellites Avg:"),
      // Only derived vectors read these: an occupation's date and time and its RMS figures.
      Kind<ReadOccupationDate, HandleOccupationDate, kDerivedOnly>("--DT"),
      Kind<ReadOccupationTime, HandleOccupationTime, kDerivedOnly>("--TM"),
      Kind<ParseAvgSDMinMax, HandleHrms, kDerivedOnly>("--HRMS Avg:"),
      Kind<ParseAvgSDMinMax, HandleVrms, kDerivedOnly>("--VRMS Avg:"),
      Kind<ReadEpochRms, HandleEpochRms, kDerivedOnly>("--HRMS:"),
      Kind<ParseAvgSDMinMax, HandleVsdv, kDerivedOnly>("--VSDV Avg:"),
      Kind<ReadEpochSdv, HandleEpochSdv, kDerivedOnly>("--HSDV:"),
  };
  return kKinds;
}

}  // namespace tamsel
