// A request callback that records the states it was told of and the body.
#pragma once

#include <string>
#include <vector>

#include "pi/Runtime.h"
#include "pi/network/HttpRequest.h"

namespace httptest {

class Recorder : public nspi::cIRefObjectImpl<nspi::iHttpRequestCallback, nspi::iPlaceHolder1, nspi::iPlaceHolder2,
                                              nspi::iPlaceHolder3> {
 public:
  void OnHttpStateChange(nspi::iHttpRequest* request) override { states.push_back(request->GetState()); }
  void OnHttpReceive(nspi::iHttpRequest*, const char* data, unsigned size) override { body.append(data, size); }
  void OnHttpSpeedUpdate(nspi::iHttpRequest*, unsigned long long speed) override { speeds.push_back(speed); }

  std::vector<int> states;
  std::string body;
  std::vector<unsigned long long> speeds;
};

// A recorder that cancels the exchange at the first body piece.
class CancelOnBody : public Recorder {
 public:
  void OnHttpReceive(nspi::iHttpRequest* request, const char* data, unsigned size) override {
    Recorder::OnHttpReceive(request, data, size);
    request->Cancel();
  }
};

}  // namespace httptest
