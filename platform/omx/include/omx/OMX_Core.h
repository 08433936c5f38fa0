// The OpenMAX IL core and its component record, as far as the camera's JPEG
// decoder is driven through them: the core's four calls, the component's
// function table with the macros that call through it, the port definition,
// the buffer header and the three callbacks. Values are the standard's.
//
// A component answers every call at once; the work behind a command or a
// buffer runs on the component's own thread, which is also the only thread
// the callbacks come from. No callback follows OMX_FreeHandle.
#pragma once

#include <stdint.h>

typedef uint8_t OMX_U8;
typedef uint32_t OMX_U32;
typedef int32_t OMX_S32;
typedef void* OMX_PTR;
typedef char* OMX_STRING;
typedef void* OMX_HANDLETYPE;

typedef enum OMX_BOOL { OMX_FALSE = 0, OMX_TRUE = 1 } OMX_BOOL;

enum OMX_ERRORTYPE : uint32_t {
  OMX_ErrorNone = 0,
  OMX_ErrorInsufficientResources = 0x80001000u,
  OMX_ErrorUndefined = 0x80001001u,
  OMX_ErrorComponentNotFound = 0x80001003u,
  OMX_ErrorBadParameter = 0x80001005u,
  OMX_ErrorHardware = 0x80001009u,
  OMX_ErrorStreamCorrupt = 0x8000100Bu,
  OMX_ErrorTimeout = 0x80001011u,
  OMX_ErrorSameState = 0x80001012u,
  OMX_ErrorIncorrectStateTransition = 0x80001017u,
  OMX_ErrorIncorrectStateOperation = 0x80001018u,
  OMX_ErrorUnsupportedSetting = 0x80001019u,
  OMX_ErrorUnsupportedIndex = 0x8000101Au,
  OMX_ErrorBadPortIndex = 0x8000101Bu,
};

typedef enum OMX_STATETYPE {
  OMX_StateInvalid = 0,
  OMX_StateLoaded = 1,
  OMX_StateIdle = 2,
  OMX_StateExecuting = 3,
} OMX_STATETYPE;

typedef enum OMX_COMMANDTYPE {
  OMX_CommandStateSet = 0,
  OMX_CommandFlush = 1,
  OMX_CommandPortDisable = 2,
  OMX_CommandPortEnable = 3,
} OMX_COMMANDTYPE;

typedef enum OMX_EVENTTYPE {
  OMX_EventCmdComplete = 0,
  OMX_EventError = 1,
  OMX_EventMark = 2,
  OMX_EventPortSettingsChanged = 3,
} OMX_EVENTTYPE;

typedef enum OMX_INDEXTYPE {
  OMX_IndexParamPortDefinition = 0x02000001,
  OMX_IndexConfigCommonRotate = 0x0700000B,
  OMX_IndexConfigCommonOutputCrop = 0x0700000F,
} OMX_INDEXTYPE;

typedef enum OMX_DIRTYPE { OMX_DirInput = 0, OMX_DirOutput = 1 } OMX_DIRTYPE;

// Colour formats: the standard's 4:2:0 semi-planar, and the camera stack's
// extensions (0x7F000300 and up) that the decoder is asked for by number.
typedef uint32_t OMX_COLOR_FORMATTYPE;
#define OMX_COLOR_FormatYUV420SemiPlanar 21u
#define OMX_QCOM_COLOR_FormatYVU420SemiPlanar 0x7F000300u
#define OMX_QCOM_COLOR_FormatYUV444SemiPlanar 0x7F000305u

typedef struct OMX_IMAGE_PORTDEFINITIONTYPE {
  OMX_U32 nFrameWidth;
  OMX_U32 nFrameHeight;
  OMX_S32 nStride;
  OMX_U32 nSliceHeight;
  OMX_COLOR_FORMATTYPE eColorFormat;
} OMX_IMAGE_PORTDEFINITIONTYPE;

typedef struct OMX_PARAM_PORTDEFINITIONTYPE {
  OMX_U32 nSize;
  OMX_U32 nPortIndex;
  OMX_DIRTYPE eDir;
  OMX_U32 nBufferCountActual;
  OMX_U32 nBufferCountMin;
  OMX_U32 nBufferSize;
  OMX_BOOL bEnabled;
  OMX_BOOL bPopulated;
  union {
    OMX_IMAGE_PORTDEFINITIONTYPE image;
  } format;
} OMX_PARAM_PORTDEFINITIONTYPE;

typedef struct OMX_CONFIG_ROTATIONTYPE {
  OMX_U32 nSize;
  OMX_U32 nPortIndex;
  OMX_S32 nRotation;  // degrees
} OMX_CONFIG_ROTATIONTYPE;

typedef struct OMX_CONFIG_RECTTYPE {
  OMX_U32 nSize;
  OMX_U32 nPortIndex;
  OMX_S32 nLeft;
  OMX_S32 nTop;
  OMX_U32 nWidth;
  OMX_U32 nHeight;
} OMX_CONFIG_RECTTYPE;

// How a buffer is shared with the decoder: passed as UseBuffer's private
// pointer; the component maps `fd` itself (fd -1: it uses the address).
typedef struct OMX_PLATFORM_BUFFER_INFO {
  OMX_S32 fd;
  OMX_U32 offset;
} OMX_PLATFORM_BUFFER_INFO;

typedef struct OMX_BUFFERHEADERTYPE {
  OMX_U32 nSize;
  OMX_U8* pBuffer;
  OMX_U32 nAllocLen;
  OMX_U32 nFilledLen;
  OMX_U32 nOffset;
  OMX_PTR pAppPrivate;
  OMX_PTR pPlatformPrivate;
  OMX_U32 nFlags;
  OMX_U32 nInputPortIndex;
  OMX_U32 nOutputPortIndex;
} OMX_BUFFERHEADERTYPE;

typedef struct OMX_CALLBACKTYPE {
  OMX_ERRORTYPE (*EventHandler)(OMX_HANDLETYPE component, OMX_PTR appData, OMX_EVENTTYPE event, OMX_U32 data1,
                                OMX_U32 data2, OMX_PTR eventData);
  OMX_ERRORTYPE (*EmptyBufferDone)(OMX_HANDLETYPE component, OMX_PTR appData, OMX_BUFFERHEADERTYPE* buffer);
  OMX_ERRORTYPE (*FillBufferDone)(OMX_HANDLETYPE component, OMX_PTR appData, OMX_BUFFERHEADERTYPE* buffer);
} OMX_CALLBACKTYPE;

typedef struct OMX_COMPONENTTYPE {
  OMX_U32 nSize;
  OMX_PTR pComponentPrivate;
  OMX_PTR pApplicationPrivate;
  OMX_ERRORTYPE (*GetParameter)(OMX_HANDLETYPE component, OMX_INDEXTYPE index, OMX_PTR param);
  OMX_ERRORTYPE (*SetParameter)(OMX_HANDLETYPE component, OMX_INDEXTYPE index, OMX_PTR param);
  OMX_ERRORTYPE (*SetConfig)(OMX_HANDLETYPE component, OMX_INDEXTYPE index, OMX_PTR config);
  OMX_ERRORTYPE (*SendCommand)(OMX_HANDLETYPE component, OMX_COMMANDTYPE command, OMX_U32 param, OMX_PTR data);
  OMX_ERRORTYPE (*UseBuffer)(OMX_HANDLETYPE component, OMX_BUFFERHEADERTYPE** header, OMX_U32 port,
                             OMX_PTR appPrivate, OMX_U32 bytes, OMX_U8* buffer);
  OMX_ERRORTYPE (*FreeBuffer)(OMX_HANDLETYPE component, OMX_U32 port, OMX_BUFFERHEADERTYPE* header);
  OMX_ERRORTYPE (*EmptyThisBuffer)(OMX_HANDLETYPE component, OMX_BUFFERHEADERTYPE* header);
  OMX_ERRORTYPE (*FillThisBuffer)(OMX_HANDLETYPE component, OMX_BUFFERHEADERTYPE* header);
} OMX_COMPONENTTYPE;

#define OMX_GetParameter(h, index, param) ((OMX_COMPONENTTYPE*)(h))->GetParameter((h), (index), (param))
#define OMX_SetParameter(h, index, param) ((OMX_COMPONENTTYPE*)(h))->SetParameter((h), (index), (param))
#define OMX_SetConfig(h, index, config) ((OMX_COMPONENTTYPE*)(h))->SetConfig((h), (index), (config))
#define OMX_SendCommand(h, command, param, data) \
  ((OMX_COMPONENTTYPE*)(h))->SendCommand((h), (command), (param), (data))
#define OMX_UseBuffer(h, header, port, appPrivate, bytes, buffer) \
  ((OMX_COMPONENTTYPE*)(h))->UseBuffer((h), (header), (port), (appPrivate), (bytes), (buffer))
#define OMX_FreeBuffer(h, port, header) ((OMX_COMPONENTTYPE*)(h))->FreeBuffer((h), (port), (header))
#define OMX_EmptyThisBuffer(h, header) ((OMX_COMPONENTTYPE*)(h))->EmptyThisBuffer((h), (header))
#define OMX_FillThisBuffer(h, header) ((OMX_COMPONENTTYPE*)(h))->FillThisBuffer((h), (header))

#ifdef __cplusplus
extern "C" {
#endif

OMX_ERRORTYPE OMX_Init(void);
OMX_ERRORTYPE OMX_Deinit(void);
// The component of that name, or OMX_ErrorComponentNotFound. The callbacks
// get `appData` back.
OMX_ERRORTYPE OMX_GetHandle(OMX_HANDLETYPE* handle, OMX_STRING name, OMX_PTR appData, OMX_CALLBACKTYPE* callbacks);
// Ends the component's thread and releases everything it still holds.
OMX_ERRORTYPE OMX_FreeHandle(OMX_HANDLETYPE handle);

// Test hooks. Unreachable: OMX_Init and OMX_GetHandle fail as on a device
// whose decoder is gone. Skip port settings: the decoder takes the JPEG and
// never announces its picture. Error event: the decoder reports
// OMX_ErrorHardware this many milliseconds after the JPEG arrives, instead of
// decoding (-1: off). The count of components not yet freed.
void omx_test_set_unreachable(int unreachable);
void omx_test_set_skip_port_settings(int skip);
void omx_test_set_error_event(int delayMs);
int omx_test_live_components(void);

#ifdef __cplusplus
}
#endif
