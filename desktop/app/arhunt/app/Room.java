package arhunt.app;

import java.awt.Graphics2D;
import java.awt.Image;
import java.awt.image.BufferedImage;

/**
 * What the phone's camera sees in the desktop's room: a plain wall and, once it is hung, a
 * poster upright and facing the device, drawn in perspective from the device's pose with the
 * pinhole model of the module's camera (60 degrees of vertical field of view), and handed over
 * as a phone gives its frames: NV21 (rows packed, the chroma interleaved V then U) or
 * YUV_420_888 (three planes, rows padded), with the pose it was seen from. The device stands at
 * the origin and turns (yaw right, pitch up); the room's axes are the tracking space's (x right,
 * y up, z forward, metres).
 */
final class Room {
    static final int WIDTH = 640;
    static final int HEIGHT = 480;
    /** The padding of each luminance row in the YUV_420_888 layout, as camera drivers add it. */
    static final int ROW_PADDING = 64;
    /** The vertical field of view of the camera and of the module's screen, in degrees. */
    static final double FIELD_OF_VIEW = 60;
    private static final int WALL = 0x606060;

    /** A camera frame and the device pose it was seen from (x, y, z, qx, qy, qz, qw). */
    static final class Frame {
        final byte[] yuv;
        final float[] pose;

        Frame(byte[] yuv, float[] pose) {
            this.yuv = yuv;
            this.pose = pose;
        }
    }

    private final int[] rgb = new int[WIDTH * HEIGHT];
    private double yaw, pitch;
    // The poster: its pixels brought down to about its size in the frame, its centre, its size in metres.
    private int[] poster;
    private int posterWidth, posterHeight;
    private double centreX, centreY, centreZ, widthMetres, heightMetres;

    /** Hangs `picture` `widthMetres` wide with its centre at (x, y, z), facing back along -z. */
    synchronized void hang(BufferedImage picture, double x, double y, double z, double width) {
        centreX = x;
        centreY = y;
        centreZ = z;
        widthMetres = width;
        heightMetres = width * picture.getHeight() / picture.getWidth();
        // A camera pixel integrates the light over its area: the picture is first brought down to
        // its size seen face-on from the device, so that sampling it does not alias its detail.
        double distance = Math.sqrt(x * x + y * y + z * z);
        posterWidth = Math.max(2, Math.min(picture.getWidth(), (int) Math.round(focal(HEIGHT) * width / distance)));
        posterHeight = Math.max(2, (int) Math.round((double) posterWidth * picture.getHeight() / picture.getWidth()));
        BufferedImage shrunk = new BufferedImage(posterWidth, posterHeight, BufferedImage.TYPE_INT_RGB);
        Graphics2D g = shrunk.createGraphics();
        g.drawImage(picture.getScaledInstance(posterWidth, posterHeight, Image.SCALE_AREA_AVERAGING), 0, 0, null);
        g.dispose();
        poster = shrunk.getRGB(0, 0, posterWidth, posterHeight, null, 0, posterWidth);
    }

    /** Turns the device to `yaw` degrees right of z and `pitch` degrees up. */
    synchronized void look(double yawDegrees, double pitchDegrees) {
        yaw = yawDegrees;
        pitch = pitchDegrees;
    }

    synchronized double[] yawPitch() {
        return new double[] {yaw, pitch};
    }

    /** The focal length in pixels of a picture `height` pixels high seen with the field of view. */
    static double focal(int height) {
        return 0.5 * height / Math.tan(Math.toRadians(FIELD_OF_VIEW / 2));
    }

    /**
     * Where a point of the room appears on a screen of `width` x `height` pixels seen through the
     * device (x right, y down from the top left, as touches are given), or null behind the device.
     */
    synchronized double[] screenPoint(double[] world, int width, int height) {
        double[][] axes = axes();
        double[] local = new double[3];
        for (int i = 0; i < 3; i++) local[i] = dot(axes[i], world);
        if (local[2] <= 1e-6) return null;
        double f = focal(height);
        return new double[] {0.5 * width + f * local[0] / local[2], 0.5 * height - f * local[1] / local[2]};
    }

    /** The luminance row stride of a frame in the layout asked for. */
    static int rowStride(boolean planar) {
        return planar ? WIDTH + ROW_PADDING : WIDTH;
    }

    /** The camera's picture now, NV21 or (planar) YUV_420_888 in one buffer, luminance first. */
    synchronized Frame frame(boolean planar) {
        draw();
        return new Frame(toYuv(planar), pose());
    }

    // The device's right, up and forward in the room: a yaw about y after a pitch about x.
    private double[][] axes() {
        double y = Math.toRadians(yaw), p = Math.toRadians(pitch);
        double[] right = {Math.cos(y), 0, -Math.sin(y)};
        double[] up = {-Math.sin(y) * Math.sin(p), Math.cos(p), -Math.cos(y) * Math.sin(p)};
        double[] forward = {Math.sin(y) * Math.cos(p), Math.sin(p), Math.cos(y) * Math.cos(p)};
        return new double[][] {right, up, forward};
    }

    // The same turn as a quaternion (x, y, z, w): the yaw's about y times the pitch's about x.
    private float[] pose() {
        double hy = Math.toRadians(yaw) / 2, hp = -Math.toRadians(pitch) / 2;
        double cy = Math.cos(hy), sy = Math.sin(hy), cp = Math.cos(hp), sp = Math.sin(hp);
        return new float[] {0, 0, 0, (float) (cy * sp), (float) (sy * cp), (float) (-sy * sp), (float) (cy * cp)};
    }

    private static double dot(double[] a, double[] b) {
        return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
    }

    // The wall, and the poster where its plane meets each pixel's ray (the inverse of the
    // homography that puts the poster in the frame), sampled bilinearly.
    private void draw() {
        java.util.Arrays.fill(rgb, WALL);
        if (poster == null) return;
        double[][] axes = axes();
        double f = focal(HEIGHT);
        double[] centre = {centreX, centreY, centreZ};
        // The poster's corners in the frame bound the pixels to look at.
        double minX = WIDTH, maxX = -1, minY = HEIGHT, maxY = -1;
        for (int corner = 0; corner < 4; corner++) {
            double[] world = {centreX + ((corner & 1) == 0 ? -0.5 : 0.5) * widthMetres,
                    centreY + ((corner & 2) == 0 ? -0.5 : 0.5) * heightMetres, centreZ};
            double lx = dot(axes[0], world), ly = dot(axes[1], world), lz = dot(axes[2], world);
            if (lz < 0.01) return;
            double u = f * lx / lz + 0.5 * WIDTH, v = -f * ly / lz + 0.5 * HEIGHT;
            minX = Math.min(minX, u);
            maxX = Math.max(maxX, u);
            minY = Math.min(minY, v);
            maxY = Math.max(maxY, v);
        }
        // Its face looks along -z: a device behind its plane sees nothing of it.
        if (centreZ <= 0) return;
        int x0 = Math.max(0, (int) Math.floor(minX)), x1 = Math.min(WIDTH - 1, (int) Math.ceil(maxX));
        int y0 = Math.max(0, (int) Math.floor(minY)), y1 = Math.min(HEIGHT - 1, (int) Math.ceil(maxY));
        for (int py = y0; py <= y1; py++)
            for (int px = x0; px <= x1; px++) {
                double cx = (px - 0.5 * WIDTH) / f, cy = -(py - 0.5 * HEIGHT) / f;
                double dx = axes[0][0] * cx + axes[1][0] * cy + axes[2][0];
                double dy = axes[0][1] * cx + axes[1][1] * cy + axes[2][1];
                double dz = axes[0][2] * cx + axes[1][2] * cy + axes[2][2];
                if (dz <= 1e-9) continue;
                double t = centre[2] / dz;
                // Picture coordinates: 0 to 1 from its left and from its top.
                double s = (t * dx - centre[0]) / widthMetres + 0.5;
                double r = 0.5 - (t * dy - centre[1]) / heightMetres;
                if (s < 0 || s >= 1 || r < 0 || r >= 1) continue;
                rgb[py * WIDTH + px] = sample(s * posterWidth - 0.5, r * posterHeight - 0.5);
            }
    }

    private int sample(double x, double y) {
        int ix = (int) Math.floor(x), iy = (int) Math.floor(y);
        double fx = x - ix, fy = y - iy;
        int result = 0;
        for (int shift = 0; shift <= 16; shift += 8) {
            double top = (1 - fx) * channel(ix, iy, shift) + fx * channel(ix + 1, iy, shift);
            double bottom = (1 - fx) * channel(ix, iy + 1, shift) + fx * channel(ix + 1, iy + 1, shift);
            result |= (int) Math.round((1 - fy) * top + fy * bottom) << shift;
        }
        return result;
    }

    private int channel(int x, int y, int shift) {
        x = Math.max(0, Math.min(posterWidth - 1, x));
        y = Math.max(0, Math.min(posterHeight - 1, y));
        return (poster[y * posterWidth + x] >> shift) & 0xff;
    }

    private byte[] toYuv(boolean planar) {
        int stride = rowStride(planar);
        int chromaWidth = WIDTH / 2, chromaHeight = HEIGHT / 2;
        byte[] yuv = new byte[stride * HEIGHT + 2 * chromaWidth * chromaHeight];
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
