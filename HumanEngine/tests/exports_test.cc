// The dynamic symbol table of libhumanprocess.so holds the interface the
// camera stack and the gallery call, and nothing else: no internal namespace,
// no standard library instantiation, no helper of a component.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "dynsyms/dynsyms.h"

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

// `compare` sees at most `prefix.size()` characters of `s`, so an `s` shorter than the prefix
// compares unequal and the answer is false, without a length check.
bool StartsWith(const std::string& s, const std::string& prefix) {
  return s.compare(0, prefix.size(), prefix) == 0;
}

// The class of `symbol` among kClasses, or empty.
std::string ClassOf(const std::string& symbol) {
  // Stays empty when no form matches, which the caller reads as "no exported class".
  std::string best;
  for (const std::string& c : kClasses) {
    // The forms are prefixes of the demangled text: "vtable for CFaceMask" yields CFaceMask, and
    // so does any member spelled "CFaceMask::...". A symbol that starts in another way, such as
    // "non-virtual thunk to ...", matches none of them and ends among the unexpected ones.
    for (const std::string& form :
         {c + "::", "typeinfo for " + c, "typeinfo name for " + c, "vtable for " + c,
          "virtual thunk to " + c + "::"}) {
      // The type information and vtable forms end with the class name itself, so were one listed
      // name the beginning of another, both would match. The longer name wins, whatever the order
      // of kClasses.
      if (StartsWith(symbol, form) && c.size() > best.size()) best = c;
    }
  }
  return best;
}

// Checks both directions: each defined symbol must fall into one of the known groups, and each
// listed name must turn up at least once. Adding or removing an export therefore means editing the
// lists above in the same change.
TEST(LibraryExports, OnlyTheInterfaceLeavesTheLibrary) {
  const std::vector<std::string> symbols = dynsyms::Defined(HP_LIBRARY);
  // An assertion and not an expectation: with a failed or nearly empty listing the loops below
  // would report every listed name as missing and hide the real cause.
  ASSERT_GT(symbols.size(), 100u) << "nm listed too little of " << HP_LIBRARY;

  // What was met of each list, compared with the whole list after the loop.
  std::set<std::string> plainSeen, freeSeen, classesSeen;
  std::vector<std::string> unexpected;
  for (const std::string& raw : symbols) {
    // Skipped before any lookup; these symbols are tolerated but not required, so no check below
    // asks for them.
    if (kLinkerSymbols.count(raw)) continue;
    const std::string symbol = dynsyms::Readable(raw);
    // Looked up by the raw spelling, since these names carry no C++ mangling that would need
    // undoing.
    if (kPlainNames.count(raw)) {
      plainSeen.insert(raw);
    } else if (kFreeFunctions.count(symbol)) {
      // The match is on the whole demangled signature. A changed parameter type fails the test
      // twice: the new spelling is unexpected and the old one is missing.
      freeSeen.insert(symbol);
    } else if (std::string c = ClassOf(symbol); !c.empty()) {
      // One symbol is enough to mark a class as seen, so the loss of a single method goes
      // unnoticed here as long as another symbol of the class remains.
      classesSeen.insert(c);
    } else {
      unexpected.push_back(symbol);
    }
  }

  std::string listed;
  // At most 30 names are printed, to keep the message readable when a whole namespace leaks; the
  // failure text still gives the full count.
  for (size_t i = 0; i < unexpected.size() && i < 30; ++i) listed += "\n  " + unexpected[i];
  EXPECT_TRUE(unexpected.empty()) << unexpected.size() << " symbols outside the interface:" << listed;
  // The other direction: an interface name that is no longer defined fails here, each with its own
  // message, because expectations let the loops run on.
  for (const std::string& name : kPlainNames) EXPECT_TRUE(plainSeen.count(name)) << name;
  for (const std::string& name : kFreeFunctions) EXPECT_TRUE(freeSeen.count(name)) << name;
  for (const std::string& name : kClasses) EXPECT_TRUE(classesSeen.count(name)) << name;
}

}  // namespace
