/*
 * Wraps a Cairo ARGB32 image surface as a drawing context, painted opaque black when created, and
 * copies a clipped part of it onto another context with nearest-neighbour filtering.
 */
#include "platform/vstgui/COffscreenContext.h"

namespace VSTGUI {

namespace {
cairo_surface_t* NouvelleImage(long largeur, long hauteur) {
    // A zero or negative size becomes 0 in that dimension, so Cairo never receives a negative one.
    return cairo_image_surface_create(CAIRO_FORMAT_ARGB32, largeur > 0 ? static_cast<int>(largeur) : 0,
                                      hauteur > 0 ? static_cast<int>(hauteur) : 0);
}
}  // namespace

COffscreenContext::COffscreenContext(long largeur, long hauteur)
    : CDrawContext(NouvelleImage(largeur, hauteur)), lLargeur(largeur > 0 ? largeur : 0),
      lHauteur(hauteur > 0 ? hauteur : 0) {
    // The context holds its own reference: drop the one of the creation.
    cairo_surface_destroy(getSurface());
    cairo_t* c = getCairo();
    cairo_set_source_rgba(c, 0, 0, 0, 1);
    cairo_paint(c);
}

COffscreenContext::~COffscreenContext() = default;

void COffscreenContext::copyFrom(CDrawContext* destination, const CRect& rectDestination, const CPoint& pointSource) {
    if (!destination || rectDestination.isEmpty()) return;
    // Flushing makes pending drawing on this surface visible before it is read as a source.
    cairo_surface_flush(getSurface());
    // The source rectangle clipped to the image, then placed at the destination.
    CRect source(pointSource.x, pointSource.y, pointSource.x + rectDestination.width(),
                 pointSource.y + rectDestination.height());
    source.Intersection(CRect(0, 0, lLargeur, lHauteur));
    if (source.isEmpty()) return;
    // Example: pointSource (10,5) with a 20×10 rectDestination at (100,50) gives dx=90 and dy=45;
    // the source (10,5,30,15), once clipped to the image, is filled at (100,50,120,60).
    const long dx = rectDestination.left - pointSource.x;
    const long dy = rectDestination.top - pointSource.y;
    destination->PrepareDessin();
    cairo_t* cr = destination->getCairo();
    cairo_set_source_surface(cr, getSurface(), dx, dy);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_rectangle(cr, source.left + dx, source.top + dy, source.width(), source.height());
    cairo_fill(cr);
}

}  // namespace VSTGUI
