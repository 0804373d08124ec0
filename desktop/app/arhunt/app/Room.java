package arhunt.app;

import java.awt.Color;
import java.awt.Graphics2D;
import java.awt.RenderingHints;
import java.awt.image.BufferedImage;

/**
 * What the phone's camera sees in the desktop's room: a plain wall and, once it is hung, a
 * poster straight ahead, drawn with the pinhole model of the module's camera (60 degrees of
 * vertical field of view), and handed over as a phone gives its frames: NV21 (rows packed, the
 * chroma interleaved V then U) or YUV_420_888 (three planes, rows padded).
 */
final class Room {
    static final int WIDTH = 640;
    static final int HEIGHT = 480;
    /** The padding of each luminance row in the YUV_420_888 layout, as camera drivers add it. */
    static final int ROW_PADDING = 64;

    private final BufferedImage picture = new BufferedImage(WIDTH, HEIGHT, BufferedImage.TYPE_INT_RGB);

    Room() {
        hang(null, 0, 0);
    }

    /** Shows `poster` (or only the wall, for null) `widthMetres` wide at `distanceMetres` ahead. */
    synchronized void hang(BufferedImage poster, double widthMetres, double distanceMetres) {
        Graphics2D g = picture.createGraphics();
        g.setColor(new Color(96, 96, 96));
        g.fillRect(0, 0, WIDTH, HEIGHT);
        if (poster != null) {
            double focal = 0.5 * HEIGHT / Math.tan(Math.toRadians(30));
            int w = (int) Math.round(focal * widthMetres / distanceMetres);
            int h = (int) Math.round((double) w * poster.getHeight() / poster.getWidth());
            g.setRenderingHint(RenderingHints.KEY_INTERPOLATION, RenderingHints.VALUE_INTERPOLATION_BILINEAR);
            g.drawImage(poster, (WIDTH - w) / 2, (HEIGHT - h) / 2, w, h, null);
        }
        g.dispose();
    }

    /** The luminance row stride of a frame in the layout asked for. */
    static int rowStride(boolean planar) {
        return planar ? WIDTH + ROW_PADDING : WIDTH;
    }

    /** The current picture, NV21 or (planar) YUV_420_888 in one buffer, luminance first. */
    synchronized byte[] frame(boolean planar) {
        int stride = rowStride(planar);
        int chromaWidth = WIDTH / 2, chromaHeight = HEIGHT / 2;
        byte[] yuv = new byte[stride * HEIGHT + 2 * chromaWidth * chromaHeight];
        int[] rgb = picture.getRGB(0, 0, WIDTH, HEIGHT, null, 0, WIDTH);
        for (int y = 0; y < HEIGHT; y++)
            for (int x = 0; x < WIDTH; x++) {
                int p = rgb[y * WIDTH + x];
                int r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
                yuv[y * stride + x] = (byte) Math.round(0.299 * r + 0.587 * g + 0.114 * b);
            }
        int chroma = stride * HEIGHT;
        for (int y = 0; y < chromaHeight; y++)
            for (int x = 0; x < chromaWidth; x++) {
                int p = rgb[2 * y * WIDTH + 2 * x];
                int r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
                byte u = (byte) clamp(128 - 0.168736 * r - 0.331264 * g + 0.5 * b);
                byte v = (byte) clamp(128 + 0.5 * r - 0.418688 * g - 0.081312 * b);
                int i = y * chromaWidth + x;
                if (planar) {
                    yuv[chroma + i] = u;
                    yuv[chroma + chromaWidth * chromaHeight + i] = v;
                } else {
                    yuv[chroma + 2 * i] = v;
                    yuv[chroma + 2 * i + 1] = u;
                }
            }
        return yuv;
    }

    private static int clamp(double value) {
        return (int) Math.max(0, Math.min(255, Math.round(value)));
    }
}
