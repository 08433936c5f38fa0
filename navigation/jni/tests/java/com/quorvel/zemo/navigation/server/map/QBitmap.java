package com.quorvel.zemo.navigation.server.map;

/** Test stand-in of the application's image: the fields the bridge reads and the constructor it calls. */
public class QBitmap {
    public int nID;
    public int cxWidth;
    public int cyHeight;
    public int cbxPitch;
    public int cbyPicth;
    public int cBPP;
    public QColorFormat eFormat;
    public byte[] pData;
    public byte[] pAlpha;

    public QBitmap(int nID, int cxWidth, int cyHeight, int cbxPitch, int cbyPicth, int cBPP, int format,
            byte[] pData, byte[] pAlpha) {
        this.nID = nID;
        this.cxWidth = cxWidth;
        this.cyHeight = cyHeight;
        this.cbxPitch = cbxPitch;
        this.cbyPicth = cbyPicth;
        this.cBPP = cBPP;
        this.eFormat = format >= 0 ? QColorFormat.values()[format] : null;
        this.pData = pData;
        this.pAlpha = pAlpha;
    }
}
