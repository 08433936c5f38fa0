/*
 * Reports the process id and maps storage states and network types to fixed names; unlisted values
 * read as "Unavailable" for storage and "Unknown" for networks.
 */
#include <unistd.h>

#include "pi/required/System.h"

namespace nspi {

int piGetProcessId() { return static_cast<int>(getpid()); }

cStringUTF8 piExternalStorageStateName(int state) {
  return state == eExternalStorage_Available ? "Available" : "Unavailable";
}

cStringUTF8 piNetworkTypeName(int type) {
  switch (type) {
    case eNetworkType_Unavailable:
      return "Unavailable";
    case eNetworkType_Mobile:
      return "Mobile";
    case eNetworkType_WIFI:
      return "WIFI";
    default:
      return "Unknown";
  }
}

}  // namespace nspi
