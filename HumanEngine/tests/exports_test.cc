// The dynamic symbol table of libhumanprocess.so holds the interface the
// camera stack and the gallery call, and nothing else: no internal namespace,
// no standard library instantiation, no helper of a component.
#include <cxxabi.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// Names with C linkage or unmangled globals.
const std::set<std::string> kPlainNames = {
    "MergeHumanProcessPreview_create", "MergeHumanProcessPreview_destroy",
    "MergeHumanProcessPreviewWrapper", "GetPreviewFrontStableFace",
    "MergeMainFrontImageWrapper_create", "MergeMainFrontImageWrapper_start",
    "MergeMainFrontImageWrapper_destroy", "M_32bitAlignedMalloc",
    "mzELFE", "mSensorListener", "KPI_name", "skip_count", "tb_orientation_map",
    "tb_orientation_map_front", "m_humanSegment", "threadInfo", "maskMem",
    "g_LenParams", "g_WarningParams", "radians", "radiansMax", "g_strVSProgram",
    "g_strFSProgram", "g_strWarningVSProgram", "g_strWarningFSProgram", "g_WarningPositions",
    "g_WarningTexcoord", "pathCirclemask",
    "cvLoadImageFromMem", "cvSaveImageToMem", "rijndaelSetupEncrypt", "rijndaelSetupDecrypt",
    "rijndaelEncrypt", "rijndaelDecrypt", "AES_cbc_crypto", "AES_ctr_crypto", "AES_ctr_inc", "e",
    "thread_func_decode", "thread_func_blending",
    // The alpha matting's tuning globals.
    "IsApplyHairOutBgAlgo", "IsApplyTopDoubleBGAlgo", "IsApplyDefultFgByHair", "IsApplyHairAlgo",
    "IsApplyHairAlgoAftAlpha", "IsApplyTopBackSearchAlgo", "IsUpdateFG", "IsApplyNewSimilarity",
    "IsAlphaCheckByDR", "IsApplyBWFiletAroundSkin", "IsOutAlphaMapByAllAlpha",
    "IsApplyRemoveFgBySkinAlgo", "IsApplySimpleSkin2RemoveFgBySkinAlgo",
    "IsApplyRemoveFgBySkin_FromCY", "IsApplyHair_SkinColorFilterNearEarRegion", "Tdark", "Tlight",
    "Talpha_dark", "Talpha_light", "Talpha_mid", "TalphaMin", "AlphaMaybeBgVal",
    "alphaMapValue_Uncer_Fg", "T_reMat_MinTrimapDis", "IsApplyFillHoleAlgo",
    "IsApplyFillHoleAlgo_NotMidd", "IsApplyRemovTopByEllips", "IsApplyReduceWhiteEdge",
    "IsApplyRefindTopHead", "IsApplyReducedNoiseBoundary", "IsApplyBestStartYInCuttingAlgo",
    "IsSmooth", "IsCutBoundary", "T_D_Cut_Fall", "IsfallIn", "IsCutting", "IsFillBoundary",
    "fallInNum", "IsApplyShoulderMatting", "IsApply_shou_OutSearLarDifBGAlgo", "testx", "testy",
    "IsrunSecondAlpha", "IsDebugSmoothMark", "IsDebugBestStartY", "IsDebuggetSomeSmoothPoint",
    "IsDebugfilter_ellipse", "IsDebugRefindTopHead", "IsDebuggetBFTopRadius",
    "IsAssiArtF3ToBTrimap", "test_theta", "IsApplyFindTolkHair", "IsDebugshoulderMatting",
    "IsDebugsmoothKeepDetail", "IsDebugscanImgAlongLine", "IsDebugetBFMatrix",
    "IsShowImagefilter_ellipse", "IsDebugReduceWhiteEdge"};

// Free C++ functions and globals, demangled.
const std::set<std::string> kFreeFunctions = {
    "fileKind[abi:cxx11]", "startSensorListener()", "stopSensorListener()",
    "start_sensor_listener_callback(int, int)", "Roundf(float)", "fastSqrt(float)",
    "check_value(int, int, int, int, int, int, int, int, int, int)",
    "comparePtY(fpf_point, fpf_point)", "test_cv()", "thread_func_sumtable(void*)",
    "thread_func_bicompute(void*)", "thread_func_genoutput(void*)",
    "thread_func_genoutput_QC(void*)", "thread_func_bright(void*)", "thread_func_blend(void*)"};

// Classes exported whole: every method, the type information and the vtable.
const std::vector<std::string> kClasses = {
    "android::ZelFaceEngine", "android::FaceEngine", "android::SensorListener",
    "android::SensorLooperThread", "CFaceProcess", "CFaceUtil", "CFaceMask", "FaceDetector",
    "CFaceBeauty", "CBilateralFilter", "CHumanSegment", "CPreviewHumanSegment",
    "CStillHumanSegment", "CRegionToolkit", "CPerspTransHumanMask", "CBoundaryMatting",
    "CHairDetection", "MattingOA", "MaskImprover", "SmoothMatting", "CImageAlign", "CImageBlend",
    "YUV2RGB", "GLColorConverter", "YUVLoader"};

// Symbols the linker adds to every shared object.
const std::set<std::string> kLinkerSymbols = {"_edata", "_end", "__bss_start", "_init", "_fini"};

std::string Demangle(const std::string& name) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> text(
      abi::__cxa_demangle(name.c_str(), nullptr, nullptr, &status), std::free);
  return status == 0 && text ? std::string(text.get()) : name;
}

bool StartsWith(const std::string& s, const std::string& prefix) {
  return s.compare(0, prefix.size(), prefix) == 0;
}

// The class of `symbol` among kClasses, or empty.
std::string ClassOf(const std::string& symbol) {
  std::string best;
  for (const std::string& c : kClasses) {
    for (const std::string& form :
         {c + "::", "typeinfo for " + c, "typeinfo name for " + c, "vtable for " + c,
          "virtual thunk to " + c + "::"}) {
      if (StartsWith(symbol, form) && c.size() > best.size()) best = c;
    }
  }
  return best;
}

// The defined dynamic symbols of the library, as nm lists them.
std::vector<std::string> DynamicSymbols() {
  std::vector<std::string> names;
  const std::string command = std::string("nm -D --defined-only ") + HP_LIBRARY;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return names;
  char line[4096];
  while (std::fgets(line, sizeof line, pipe)) {
    std::string entry(line);
    while (!entry.empty() && (entry.back() == '\n' || entry.back() == '\r')) entry.pop_back();
    const size_t space = entry.rfind(' ');
    if (space != std::string::npos) names.push_back(entry.substr(space + 1));
  }
  pclose(pipe);
  return names;
}

TEST(LibraryExports, OnlyTheInterfaceLeavesTheLibrary) {
  const std::vector<std::string> symbols = DynamicSymbols();
  ASSERT_GT(symbols.size(), 100u) << "nm listed too little of " << HP_LIBRARY;

  std::set<std::string> plainSeen, freeSeen, classesSeen;
  std::vector<std::string> unexpected;
  for (const std::string& raw : symbols) {
    if (kLinkerSymbols.count(raw)) continue;
    const std::string symbol = Demangle(raw);
    if (kPlainNames.count(raw)) {
      plainSeen.insert(raw);
    } else if (kFreeFunctions.count(symbol)) {
      freeSeen.insert(symbol);
    } else if (std::string c = ClassOf(symbol); !c.empty()) {
      classesSeen.insert(c);
    } else {
      unexpected.push_back(symbol);
    }
  }

  std::string listed;
  for (size_t i = 0; i < unexpected.size() && i < 30; ++i) listed += "\n  " + unexpected[i];
  EXPECT_TRUE(unexpected.empty()) << unexpected.size() << " symbols outside the interface:" << listed;
  for (const std::string& name : kPlainNames) EXPECT_TRUE(plainSeen.count(name)) << name;
  for (const std::string& name : kFreeFunctions) EXPECT_TRUE(freeSeen.count(name)) << name;
  for (const std::string& name : kClasses) EXPECT_TRUE(classesSeen.count(name)) << name;
}

}  // namespace
