// Over the Java stand-in android.graphics.Bitmap (common/java), which keeps
// its pixels in a direct ByteBuffer "mBuffer" (rows of width x bytes per
// pixel) and its size and format in "mWidth", "mHeight" and "mFormat" (the
// AndroidBitmapFormat value); "mLocked" marks a locked bitmap.
#include <android/bitmap.h>

namespace {

struct BitmapFields {
  jfieldID width;
  jfieldID height;
  jfieldID format;
  jfieldID buffer;
  jfieldID locked;
};

// The fields of the object's class; false (no exception left) when it is
// not a Bitmap.
bool Fields(JNIEnv* env, jobject bitmap, BitmapFields* fields) {
  jclass type = env->GetObjectClass(bitmap);
  if (!type) return false;
  fields->width = env->GetFieldID(type, "mWidth", "I");
  fields->height = fields->width ? env->GetFieldID(type, "mHeight", "I") : nullptr;
  fields->format = fields->height ? env->GetFieldID(type, "mFormat", "I") : nullptr;
  fields->buffer = fields->format ? env->GetFieldID(type, "mBuffer", "Ljava/nio/ByteBuffer;") : nullptr;
  fields->locked = fields->buffer ? env->GetFieldID(type, "mLocked", "Z") : nullptr;
  env->DeleteLocalRef(type);
  if (fields->locked) return true;
  env->ExceptionClear();
  return false;
}

int BytesPerPixel(int format) {
  switch (format) {
    case ANDROID_BITMAP_FORMAT_RGBA_8888: return 4;
    case ANDROID_BITMAP_FORMAT_RGB_565: return 2;
    case ANDROID_BITMAP_FORMAT_A_8: return 1;
    default: return 0;
  }
}

}  // namespace

extern "C" int AndroidBitmap_getInfo(JNIEnv* env, jobject jbitmap, AndroidBitmapInfo* info) {
  BitmapFields fields;
  if (!env || !jbitmap || !Fields(env, jbitmap, &fields)) return ANDROID_BITMAP_RESULT_BAD_PARAMETER;
  if (!info) return ANDROID_BITMAP_RESULT_SUCCESS;
  const jint width = env->GetIntField(jbitmap, fields.width);
  const jint height = env->GetIntField(jbitmap, fields.height);
  const jint format = env->GetIntField(jbitmap, fields.format);
  if (width < 0 || height < 0) return ANDROID_BITMAP_RESULT_BAD_PARAMETER;
  info->width = static_cast<uint32_t>(width);
  info->height = static_cast<uint32_t>(height);
  info->stride = static_cast<uint32_t>(width) * static_cast<uint32_t>(BytesPerPixel(format));
  info->format = format;
  info->flags = 0;
  return ANDROID_BITMAP_RESULT_SUCCESS;
}

extern "C" int AndroidBitmap_lockPixels(JNIEnv* env, jobject jbitmap, void** addrPtr) {
  BitmapFields fields;
  if (!env || !jbitmap || !Fields(env, jbitmap, &fields)) return ANDROID_BITMAP_RESULT_BAD_PARAMETER;
  jobject buffer = env->GetObjectField(jbitmap, fields.buffer);
  void* pixels = buffer ? env->GetDirectBufferAddress(buffer) : nullptr;
  if (buffer) env->DeleteLocalRef(buffer);
  if (!pixels) return ANDROID_BITMAP_RESULT_ALLOCATION_FAILED;
  env->SetBooleanField(jbitmap, fields.locked, JNI_TRUE);
  if (addrPtr) *addrPtr = pixels;
  return ANDROID_BITMAP_RESULT_SUCCESS;
}

extern "C" int AndroidBitmap_unlockPixels(JNIEnv* env, jobject jbitmap) {
  BitmapFields fields;
  if (!env || !jbitmap || !Fields(env, jbitmap, &fields)) return ANDROID_BITMAP_RESULT_BAD_PARAMETER;
  env->SetBooleanField(jbitmap, fields.locked, JNI_FALSE);
  return ANDROID_BITMAP_RESULT_SUCCESS;
}
