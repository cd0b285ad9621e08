/* The least a GTK 3 + WebKitGTK 4.1 program can do to show a page: one
 * 1280 x 820 window with a web view on the default web context, showing one
 * tiny inline document. The start-up benchmark holds Fernleaf against it. */
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

static const char kPage[] =
    "<!doctype html><html><head><meta charset=\"utf-8\"><title>baseline</title></head>"
    "<body><p>Hello.</p></body></html>";

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  /* Distinct from "Fernleaf", so the benchmark cannot mistake one for the other. */
  gtk_window_set_title(GTK_WINDOW(window), "Startup baseline");
  gtk_window_set_default_size(GTK_WINDOW(window), 1280, 820);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);

  GtkWidget* view = webkit_web_view_new();
  gtk_container_add(GTK_CONTAINER(window), view);
  webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), kPage, NULL);

  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
