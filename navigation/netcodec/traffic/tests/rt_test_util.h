// What the traffic tests share: the codec's process-wide state put back as
// at load before each test, and a logged-on HTTP session.
#pragma once

#include <cstring>
#include <vector>

#include "gtest/gtest.h"
#include "guidenet/rt_traffic.h"
#include "rt_encoder.h"

class TrafficTest : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }

  static void Reset() {
    RT_HttpParse_Release();
    RT_UdpParse_Release();
    RT_HttpClearErrorCode();
    RT_UdpClearErrorCode();
    g_nLogon = 0;
    std::memset(g_szHttpValidateID, 0, sizeof g_szHttpValidateID);
    std::memset(g_szUdpValidateID, 0, sizeof g_szUdpValidateID);
    g_usTimeCurBatch = g_usTimeFormerBatch = g_usTimeCurrentBatch = 0;
    g_nCurCity = 110000;
    g_nTimeSpan = 5;
    g_usCmdTypeFlag = 0;
    g_usProtocolType = 0;
  }

  static void LogOn() {
    const std::vector<uint8_t> answer = rttest::HttpLogonAnswer(1234567890123456ull);
    ASSERT_EQ(RT_HttpLogon_Parse(answer.data(), static_cast<int>(answer.size())), 1);
  }

  static int Decode(const std::vector<uint8_t>& answer) {
    return RT_HttpRoadInfo_Parse(answer.data(), static_cast<uint32_t>(answer.size()));
  }
};
