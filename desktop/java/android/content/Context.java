package android.content;

/** Stands in for Android's Context on the desktop: what the host's activities are. */
public abstract class Context {}
