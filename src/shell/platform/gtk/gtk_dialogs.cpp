// Dialogs shown for the shell or for a page: the About dialog, the capture permission question
// and the file chooser.

#include <string>
#include <utility>
#include <vector>

#include "shell/platform/gtk/gtk_backend.hpp"

namespace shell::platform::gtk {

namespace {

// Runs on whatever ends the About dialog, a button or the window's close control, since GTK emits
// "response" for each but leaves the dialog standing. The destruction also clears about_dialog_
// through its weak pointer.
void destroy_on_response(GtkDialog* dialog, gint, gpointer) {
    gtk_widget_destroy(GTK_WIDGET(dialog));
}

// Names the requested devices for the question's text. A request for video and audio gives "camera
// and microphone"; one for all three gives "screen, camera and microphone".
std::string capture_kinds(WebKitUserMediaPermissionRequest* request) {
    std::vector<std::string> kinds;
    if (webkit_user_media_permission_is_for_display_device(request)) kinds.emplace_back("screen");
    if (webkit_user_media_permission_is_for_video_device(request)) kinds.emplace_back("camera");
    if (webkit_user_media_permission_is_for_audio_device(request)) kinds.emplace_back("microphone");
    // The question still needs an object when WebKit reports none of the three kinds.
    if (kinds.empty()) return "capture devices";
    std::string text = kinds[0];
    for (std::size_t i = 1; i < kinds.size(); ++i)
        text += (i + 1 == kinds.size() ? " and " : ", ") + kinds[i];
    return text;
}

// A pending question; a question that goes away unanswered denies.
struct PermissionQuestion {
    // A reference of its own: the answer comes long after the caller of ask_capture_permission has
    // returned.
    GObjectPtr<WebKitPermissionRequest> request;
    bool answered = false;

    ~PermissionQuestion() {
        if (!answered) webkit_permission_request_deny(request.get());
    }
};

// Only the Allow button grants the request; Deny, Escape and closing the dialog arrive as other
// responses and deny it. `answered` is set first so that the destructor does not deny a request
// that was just allowed.
void on_permission_answer(GtkDialog* dialog, gint response, gpointer data) {
    auto* question = static_cast<PermissionQuestion*>(data);
    if (!question->answered) {
        question->answered = true;
        if (response == GTK_RESPONSE_ACCEPT)
            webkit_permission_request_allow(question->request.get());
        else
            webkit_permission_request_deny(question->request.get());
    }
    // Destroying the dialog drops its signal handlers, and free_question then deletes the
    // question, so it is not deleted here.
    gtk_widget_destroy(GTK_WIDGET(dialog));
}

// Called when the handler's closure goes, whether after an answer or because the parent window
// took the dialog with it. In the second case the destructor denies.
void free_question(gpointer data, GClosure*) {
    delete static_cast<PermissionQuestion*>(data);
}

// A file chooser on screen; one that goes away without an answer cancels.
struct FileChoice {
    GObjectPtr<WebKitFileChooserRequest> request;
    // GtkFileChooserNative is no widget and no window keeps it alive, so this reference does. It
    // also forms a cycle: the dialog's handler owns this record and the record holds the dialog.
    // Until on_files_chosen disconnects the handler, neither is freed.
    GObjectPtr<GtkFileChooserNative> dialog;
    bool answered = false;

    ~FileChoice() {
        if (!answered) webkit_file_chooser_request_cancel(request.get());
    }
};

void on_files_chosen(GtkNativeDialog* dialog, gint response, gpointer data) {
    auto* choice = static_cast<FileChoice*>(data);
    if (choice->answered) return;
    choice->answered = true;
    // The list and its strings belong to this function. It stays null on a cancel, and can be null
    // on an accept when no selected file has a local path.
    GSList* files = response == GTK_RESPONSE_ACCEPT
                        ? gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(dialog))
                        : nullptr;
    if (files) {
        std::vector<const gchar*> paths;
        for (GSList* file = files; file; file = file->next)
            paths.push_back(static_cast<const gchar*>(file->data));
        // WebKit reads the array up to a null entry.
        paths.push_back(nullptr);
        webkit_file_chooser_request_select_files(choice->request.get(), paths.data());
        // `paths` only borrows these strings, so they are freed after WebKit has been given them.
        g_slist_free_full(files, g_free);
    } else {
        webkit_file_chooser_request_cancel(choice->request.get());
    }
    // Frees `choice` (and with it the dialog) once this emission is over.
    g_signal_handlers_disconnect_by_data(dialog, choice);
}

void free_choice(gpointer data, GClosure*) {
    delete static_cast<FileChoice*>(data);
}

}  // namespace

// Shows the question and returns without waiting; on_permission_answer settles the request later.
void ask_capture_permission(GtkWindow* parent, WebKitUserMediaPermissionRequest* request,
                            const std::string& origin, const std::string& application_name) {
    std::string question = "Allow " + origin + " to use your " + capture_kinds(request) + "?";
    // The text goes through "%s" because a percent sign in the origin would otherwise be read as a
    // format directive.
    GtkWidget* dialog = gtk_message_dialog_new(
        parent, static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
        GTK_MESSAGE_QUESTION, GTK_BUTTONS_NONE, "%s", question.c_str());
    gtk_message_dialog_format_secondary_text(
        GTK_MESSAGE_DIALOG(dialog), "%s",
        "The page asks to capture what this device sees or hears.");
    gtk_dialog_add_buttons(GTK_DIALOG(dialog), "_Deny", GTK_RESPONSE_REJECT, "_Allow",
                           GTK_RESPONSE_ACCEPT, nullptr);
    // Pressing Enter at once denies, so access takes a deliberate choice.
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_REJECT);
    if (!application_name.empty())
        gtk_window_set_title(GTK_WINDOW(dialog), application_name.c_str());
    // From the connection below on, the signal handler's closure owns this and frees it through
    // free_question.
    auto* pending = new PermissionQuestion{
        GObjectPtr<WebKitPermissionRequest>::retain(WEBKIT_PERMISSION_REQUEST(request))};
    g_signal_connect_data(dialog, "response", G_CALLBACK(on_permission_answer), pending,
                          free_question, static_cast<GConnectFlags>(0));
    gtk_widget_show(dialog);
}

// Returns as soon as the chooser is shown; on_files_chosen passes the selection to WebKit later.
void run_file_chooser(GtkWindow* parent, WebKitFileChooserRequest* request) {
    bool multiple = webkit_file_chooser_request_get_select_multiple(request);
    auto dialog = GObjectPtr<GtkFileChooserNative>::adopt(
        gtk_file_chooser_native_new(multiple ? "Open Files" : "Open File", parent,
                                    GTK_FILE_CHOOSER_ACTION_OPEN, "_Open", "_Cancel"));
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog.get());
    gtk_file_chooser_set_select_multiple(chooser, multiple);
    // The answer is given as file names, which remote locations may not have.
    gtk_file_chooser_set_local_only(chooser, TRUE);
    // The page's accepted types. The request's own filter object has no name (a portal would
    // choke on it) and WebKit keeps it; a filter of our own with the same types avoids both.
    if (const gchar* const* types = webkit_file_chooser_request_get_mime_types(request);
        types && types[0]) {
        GtkFileFilter* filter = gtk_file_filter_new();
        gtk_file_filter_set_name(filter, "Accepted files");
        for (const gchar* const* type = types; *type; ++type)
            gtk_file_filter_add_mime_type(filter, *type);
        gtk_file_chooser_add_filter(chooser, filter);  // takes the floating reference
        // Adding a filter only offers it; this makes it the one in effect when the chooser opens.
        gtk_file_chooser_set_filter(chooser, filter);
    }
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog.get()), TRUE);
    // Owned by the handler's closure. The copy of `dialog` keeps the chooser alive after the local
    // pointer goes out of scope.
    auto* choice = new FileChoice{GObjectPtr<WebKitFileChooserRequest>::retain(request), dialog};
    g_signal_connect_data(dialog.get(), "response", G_CALLBACK(on_files_chosen), choice,
                          free_choice, static_cast<GConnectFlags>(0));
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog.get()));
}

// Builds the dialog without showing it; the caller sets its parent and presents it. Absent fields
// are left unset, except the name, which falls back to `fallback_name`.
GtkWidget* make_about_dialog(const menu::AboutMetadata& about, const std::string& fallback_name) {
    GtkWidget* widget = gtk_about_dialog_new();
    GtkAboutDialog* dialog = GTK_ABOUT_DIALOG(widget);
    std::string name = about.name.value_or(fallback_name);
    gtk_about_dialog_set_program_name(dialog, name.c_str());
    // As on macOS: the version, then the short version in parentheses.
    std::string version = about.version.value_or("");
    // Version "2.1" with short version "210" gives "2.1 (210)"; the short version alone gives
    // "210". With neither, the text stays empty and no version is set.
    if (about.short_version)
        version =
            version.empty() ? *about.short_version : version + " (" + *about.short_version + ")";
    if (!version.empty()) gtk_about_dialog_set_version(dialog, version.c_str());
    if (about.authors && !about.authors->empty()) {
        std::vector<const gchar*> authors;
        for (const std::string& author : *about.authors) authors.push_back(author.c_str());
        // GTK expects a null-terminated array and copies it, so the borrowed pointers need to last
        // only for the call.
        authors.push_back(nullptr);
        gtk_about_dialog_set_authors(dialog, authors.data());
    }
    if (about.comments) gtk_about_dialog_set_comments(dialog, about.comments->c_str());
    if (about.copyright) gtk_about_dialog_set_copyright(dialog, about.copyright->c_str());
    if (about.license) {
        gtk_about_dialog_set_license(dialog, about.license->c_str());
        // Without wrapping, long license lines would need sideways scrolling.
        gtk_about_dialog_set_wrap_license(dialog, TRUE);
    }
    // The label is only the text of the website's link, so it is ignored without an address.
    if (about.website) {
        gtk_about_dialog_set_website(dialog, about.website->c_str());
        if (about.website_label)
            gtk_about_dialog_set_website_label(dialog, about.website_label->c_str());
    }
    if (about.credits) {
        const gchar* credits[] = {about.credits->c_str(), nullptr};
        gtk_about_dialog_add_credit_section(dialog, "Credits", credits);
    }
    g_signal_connect(widget, "response", G_CALLBACK(destroy_on_response), nullptr);
    return widget;
}

// Keeps at most one About dialog: an open one is replaced, so the new one shows the metadata just
// given.
void GtkBackend::show_about_impl(const menu::AboutMetadata& about) {
    if (about_dialog_) {
        // Unregistered while the field still names the old dialog. If something kept that dialog
        // alive a little longer, its weak pointer would otherwise clear the field after it had
        // been set to the new one.
        g_object_remove_weak_pointer(G_OBJECT(about_dialog_),
                                     reinterpret_cast<gpointer*>(&about_dialog_));
        gtk_widget_destroy(std::exchange(about_dialog_, nullptr));
    }
    GtkWidget* dialog = make_about_dialog(about, options_.application_name);
    // Without a focused window the dialog stands alone; with one it stays above that window and
    // closes with it.
    if (WindowRecord* window = active_window()) {
        gtk_window_set_transient_for(GTK_WINDOW(dialog), window->window.get());
        gtk_window_set_destroy_with_parent(GTK_WINDOW(dialog), TRUE);
    }
    about_dialog_ = dialog;
    // However the dialog goes, by a response or with its parent, this resets the field to null, so
    // the next call does not destroy a dead widget.
    g_object_add_weak_pointer(G_OBJECT(dialog), reinterpret_cast<gpointer*>(&about_dialog_));
    gtk_window_present(GTK_WINDOW(dialog));
}

}  // namespace shell::platform::gtk
