#!/usr/bin/env python3
"""Checks that every function a library exports is guarded.

Each name a library's export list gives must be defined exactly once in the
library's sources (tests, fuzz targets, benchmarks and test tooling aside) as
a function-try-block closed by EXPORT_GUARD or EXPORT_GUARD_VOID
(common/exportguard), so that no exception leaves it. A version script's
pattern (Java_pi_*) stands for every function of the sources that matches it;
entries a library hands out through a record instead of a name (the sensors
module's open and poll functions, natives registered at load, a program's
main) are listed here with the library.

Usage: check-export-guards.py [source-root]   (exit 1 and a line per fault)
"""
import re
import sys
from pathlib import Path

JNI_PREFIX = "Java_com_quorvel_zemo_navigation_engine_NativeGuideJni_"
# JNI names the gallery libraries define through a macro of their own:
# MACRO(return type, name suffix).
MACRO_NATIVES = {
    "Java_com_zel_mienblend_MienblendEngine_": "MIENBLEND_NATIVE",
    "Java_com_zel_mienblend_FaceDetectionLib_": "FACEDETECTION_NATIVE",
    "Java_com_zel_bivoexporter_bokeh_BokehEngine_": "BOKEH_NATIVE",
}
SKIPPED_FOLDERS = {"tests", "fuzz", "bench", "testing"}
SOURCE_SUFFIXES = {".cc", ".c", ".cpp"}


def library_exports(root):
    """(library name, source folder, exported names) of each library."""
    nav = root / "navigation"

    def listed(path):
        lines = (line.strip() for line in path.read_text().splitlines())
        return [line for line in lines if line and not line.startswith("#")]

    mapengine = []
    for path in sorted((nav / "mapengine").glob("*/exports.txt")):
        mapengine += listed(path)
    guidenet = re.findall(r"^\s+([A-Za-z_]\w*);", (nav / "netcodec/libguidenet.map").read_text(), re.M)
    def script(path):
        """The global names of a version script, data symbols of C++ type information left out."""
        text = re.sub(r"#.*", "", path.read_text())
        names = []
        for block in re.findall(r"global:(.*?)(?:local:|\})", text, re.S):
            names += [n for n in re.findall(r"([A-Za-z_][\w*]*)\s*;", block) if not n.startswith("_Z")]
        return names

    libs, device = root / "libs", root / "device"
    runtime = [] if not libs.is_dir() else [
        ("liblogreport", libs / "log/android", script(libs / "log/android/liblogreport.map")),
        ("libportable", libs / "portable-interface/android/bindings",
         script(libs / "portable-interface/android/libportable.map")
         + ["piVarCreateFromObject", "piRefObjectIsSameObject"]),
        ("libvoxprint", root / "voiceprint", script(root / "voiceprint/jni/libvoxprint.map")),
        ("libpacketsdk", root / "packetsdk/src", script(root / "packetsdk/libpacketsdk.map")),
        ("sensorhal.so", device / "sensorhal/src",
         ["open_sensors", "sensors__get_sensors_list", "device_close", "device_activate", "device_setDelay",
          "device_poll"]),
        ("miscprov", device / "miscprov/src", ["main"]),
    ]
    # The depth service and the gallery libraries. Natives registered at load
    # are named with their library; the C stream and allocator names of
    # libcutilsplus forward to the C++ entries named here (C code throws
    # nothing), and its LZ4 and XXH32 names are the C library's own code.
    gallery, depthmap = root / "gallery", root / "depthmap"
    camera = [] if not gallery.is_dir() else [
        ("libjointengine", gallery / "jointengine/src",
         script(gallery / "jointengine/libjointengine.map")
         + ["nativeInitalize", "nativeFinalize", "nativeGetImageWidth", "nativeGetImageHeight", "nativeGetImage",
            "nativeGetImageRawData", "nativeGetSubImageRect", "nativeSaveJointImage"]),
    ]
    if gallery.is_dir():
        camera.append(("libbivoshare", gallery / "bivoshare/src", script(gallery / "bivoshare/libbivoshare.map")))
        # ETCHeader's constructor (a constructor cannot answer a failure
        # value) reads fixed header bytes through the byte reader and is noexcept.
        camera.append(("libfaceblend", gallery / "faceblend/jni", script(gallery / "faceblend/libfaceblend.map")))
        camera.append(("libcutilsplus", gallery / "cutilsplus/src",
                       ["cutils_fmemopen", "cutils_open_memstream", "cutils_fopencookie", "cutils_aligned_malloc",
                        "encMaskPattern", "decMaskPattern", "readJpegSections"]))
        camera.append(("libfacedetection", gallery / "facedetection/src",
                       script(gallery / "facedetection/libfacedetection.map") + ["initialize", "destroy"]))
    # libdepthmapjni's cv* names are libsegbokeh's sources, checked with that library.
    if depthmap.is_dir():
        camera.append(("libdepthmapjni", depthmap,
                       [n for n in script(depthmap / "libdepthmapjni.map") if not n.startswith("cv")]
                       + ["native_init", "native_setup", "native_setImagePath", "native_finalize", "native_start",
                          "native_abort", "native_forceWarp"]))
    return runtime + humanprocess_exports(root) + segbokeh_exports(root) + camera + [
        ("libdraw3d", nav / "draw3d", listed(nav / "draw3d/exports.txt")),
        ("libmapengine", nav / "mapengine", mapengine),
        ("libguidemid", nav / "middleware", listed(nav / "middleware/api/exports.txt")),
        ("libguidenet", nav / "netcodec", guidenet),
        ("libguidejni", nav / "jni", listed(nav / "jni/exports.txt")),
    ]


def segbokeh_exports(root):
    """libsegbokeh: its C functions, and the engine entries a caller is told fail with an answer.

    The library exports whole classes (CObjectBokeh::* and the like): every
    member is visible, most of them steps of the entries below that a caller
    outside the system does not run alone. The guarded entries are the bokeh
    renders and release, the segmentation's two passes and the C functions of
    its version script (its data symbols aside). A name listed twice or more is
    an overload defined that many times, each definition guarded.
    """
    folder = root / "libsegbokeh"
    if not folder.is_dir():
        return []
    bokeh = ["CObjectBokeh::Bokeh_" + entry for entry in
             ("StrengthByPixel", "GetSaveQualityImg", "GetSaveQualityImg", "GetSaveQualityImg", "Refocus",
              "GetStrengthMap", "ReStrength", "ReleaseMemory")]
    segmentation = ["CObjectSegment::SegmentationProcess", "CObjectSegment::DepthMapHoleFilling"]
    c_functions = ["cvResize", "cvSmooth", "cvResizeOrg", "cvSmoothOrg", "cvLoadImageFromMem", "cvSaveImageToMem",
                   "cvResizeCalculateShift", "cvResize_th_func", "cvSmooth_th_func", "SaveFaceInfo", "SaveDataToBMP"]
    return [("libsegbokeh", folder, bokeh + segmentation + c_functions)]


def humanprocess_exports(root):
    """libhumanprocess: the face engine's methods a camera stack calls and the functions its map exports.

    A method is named with its class (`ZelFaceEngine::glowtalk`); the engine's
    constructor, destructor and methods that only store or read a setting
    cannot throw and are left out.
    """
    folder = root / "HumanEngine/ZelHumanEngine"
    if not folder.is_dir():
        return []
    engine = ["ZelFaceEngine::" + name for name in (
        "GetSystemProperty", "processPreview", "glowtalkImage", "glowtalkImage_HSI", "glowtalkImage_YUV",
        "glowtalk", "HumanSegment", "FaceSmooth", "CheekSlimmer", "CheekSlimmerProcessLarge",
        "FaceBrightening", "ToothWhitening", "AntiShine", "EyeBrightening", "ZelConvertImage_HSI2YUV",
        "calFaceLumAverage", "checkSensorDistortion")]
    functions = [
        "startSensorListener", "stopSensorListener", "start_sensor_listener_callback", "M_32bitAlignedMalloc",
        "check_value", "test_cv", "thread_func_sumtable", "thread_func_bicompute", "thread_func_genoutput",
        "thread_func_genoutput_QC", "thread_func_bright", "thread_func_blend",
        "MergeHumanProcessPreview_create", "MergeHumanProcessPreview_destroy", "MergeHumanProcessPreviewWrapper",
        "GetPreviewFrontStableFace", "MergeMainFrontImageWrapper_create", "MergeMainFrontImageWrapper_start",
        "MergeMainFrontImageWrapper_destroy", "cvLoadImageFromMem", "cvSaveImageToMem", "thread_func_decode",
        "thread_func_blending"]
    return [("libhumanprocess", folder, engine + functions + sorted(HUMANPROCESS_NOEXCEPT))]


# Exports of libhumanprocess that are declared noexcept instead of guarded:
# comparePtY is the comparator the preview hands to std::sort, and Roundf and
# fastSqrt are float arithmetic; none calls anything that can throw.
HUMANPROCESS_NOEXCEPT = {"comparePtY", "Roundf", "fastSqrt"}


def blank_comments_and_literals(text):
    """The text with comments, strings and character literals blanked, offsets kept."""
    out = list(text)
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            end = text.find("\n", i)
            end = n if end < 0 else end
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
        elif c in "\"'":
            if c == "'" and i > 0 and (text[i - 1].isalnum()):  # digit separator 1'000
                i += 1
                continue
            end = i + 1
            while end < n and text[end] != c:
                end += 2 if text[end] == "\\" else 1
            end = min(end + 1, n)
        else:
            i += 1
            continue
        for k in range(i, end):
            if out[k] != "\n":
                out[k] = " "
        i = end
    return "".join(out)


def matching(text, start, opening, closing):
    """Offset just past the bracket that closes the one at `start`."""
    depth = 0
    for k in range(start, len(text)):
        if text[k] == opening:
            depth += 1
        elif text[k] == closing:
            depth -= 1
            if depth == 0:
                return k + 1
    return -1


def definitions(clean, pattern):
    """(offset of `try` or `{` after the parameters, body end) of each definition."""
    found = []
    for m in re.finditer(pattern, clean):
        params_end = matching(clean, m.end() - 1, "(", ")")
        if params_end < 0:
            continue
        after = re.match(r"\s*(noexcept\s*)?", clean[params_end:])
        k = params_end + after.end()
        if clean.startswith("try", k) and not (clean[k + 3 : k + 4].isalnum() or clean[k + 3 : k + 4] == "_"):
            brace = clean.index("{", k)
        elif clean.startswith("{", k):
            brace = k
        else:
            continue
        found.append((k, matching(clean, brace, "{", "}")))
    return found


def macro_of(name):
    """(JNI prefix, macro) that defines the name, or None."""
    for prefix, macro in MACRO_NATIVES.items():
        if name.startswith(prefix):
            return prefix, macro
    return None


def name_pattern(name):
    plain = r"(?<![\w.>:])" + re.escape(name) + r"\s*\("
    if macro_of(name):
        prefix, macro = macro_of(name)
        suffix = re.escape(name[len(prefix) :])
        return macro + r"\(\s*[^,()]+,\s*" + suffix + r"\s*\)\s*\(|" + plain
    if name.startswith(JNI_PREFIX):
        suffix = re.escape(name[len(JNI_PREFIX) :])
        return r"GUIDEJNI_(?:BOOLEAN_)?NATIVE\(\s*" + suffix + r"\s*\)\s*\(|" + plain
    return plain


def is_data(name, sources):
    """Whether the export is a variable: declared, after its type, with a value, a size or a plain ';'.

    Only a declaration counts: a statement that names the export as a value
    (`= &name;`, `return name;`) says nothing of what the name is.
    """
    pattern = re.compile(r"(?:^|[;{}])([^;{}=]*?)(?<![\w.>:])" + re.escape(name) + r"\s*(=|\[|;)", re.M)
    for _, _, clean in sources:
        if name not in clean:
            continue
        for m in pattern.finditer(clean):
            words = re.findall(r"[\w:]+", m.group(1))
            if words and words[-1] not in {"return", "case", "throw"} and not m.group(1).rstrip().endswith("&"):
                return True
    return False


def expand_patterns(names, sources):
    """The names, each pattern (a name with *) replaced by the functions of the sources it matches."""
    out = []
    for name in names:
        if "*" not in name:
            out.append(name)
            continue
        pattern = re.compile(r"(?<![\w.>:])(" + re.escape(name).replace(r"\*", r"\w*") + r")\s*\(")
        found = set()
        if macro_of(name):
            prefix, macro = macro_of(name)
            for _, _, clean in sources:
                for m in re.finditer(macro + r"\(\s*[^,()]+,\s*(\w+)\s*\)\s*\(", clean):
                    found.add(prefix + m.group(1))
        for _, _, clean in sources:
            for m in pattern.finditer(clean):
                if definitions(clean[m.start():], r"\A" + re.escape(m.group(1)) + r"\s*\("):
                    found.add(m.group(1))
        if not found:
            out.append(name)  # reported as defined 0 times
        out += sorted(found)
    return out


def main():
    root = Path(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent)
    faults = []
    total = 0
    for library, folder, names in library_exports(root):
        sources = []
        for path in sorted(folder.rglob("*")):
            if path.suffix in SOURCE_SUFFIXES and not SKIPPED_FOLDERS & set(path.relative_to(folder).parts[:-1]):
                text = path.read_text()
                sources.append((path, text, blank_comments_and_literals(text)))
        names = expand_patterns(names, sources)
        for name in dict.fromkeys(names):
            overloads = names.count(name)
            total += overloads
            where = []
            key = name[len(JNI_PREFIX) :] if name.startswith(JNI_PREFIX) else name
            if macro_of(name):
                key = name[len(macro_of(name)[0]) :]
            for path, text, clean in sources:
                if key not in clean:
                    continue
                for start, end in definitions(clean, name_pattern(name)):
                    where.append((path, text, clean, start, end))
            if not where and is_data(name, sources):
                total -= overloads
                continue
            if len(where) != overloads:
                faults.append(f"{library}: {name} is defined {len(where)} times")
                continue
            for path, text, clean, start, end in where:
                line = text.count("\n", 0, start) + 1
                if library == "libhumanprocess" and name in HUMANPROCESS_NOEXCEPT:
                    if not re.search(r"\)\s*noexcept\s*$", clean[:start]):
                        faults.append(f"{path.relative_to(root)}:{line}: {name} is not defined noexcept")
                    continue
                guarded = clean.startswith("try", start) and re.match(r"\s*EXPORT_GUARD(_VOID)?\s*\(", clean[end:])
                if not guarded:
                    faults.append(f"{path.relative_to(root)}:{line}: {name} is not a guarded function-try-block")
    for fault in faults:
        print(fault)
    print(f"export guards: {total - len(faults)} of {total} exported functions guarded")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
