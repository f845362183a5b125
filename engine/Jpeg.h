#pragma once

class OBitmap;

// Decodes one JPEG held in memory into the image, re-created at the JPEG's size. False when
// libjpeg rejects the data (the image then keeps what was decoded before the error) or when
// the picture does not come out as 24-bit colour (the image is left as it was).
bool LoadJpegToBitmap(OBitmap* image, const void* data, int size);
